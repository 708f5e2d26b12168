// The lines of the two schedules a public trust files: Schedule VIII (the balance sheet) and
// Schedule IX (the income and expenditure account), in the order of the prescribed forms; the line
// every account stands on by default (from its group and code); and the organisation's own choices,
// kept in the books setting `schedule.map` as a JSON object of account code → line.
//
// Each schedule has two sides, and each side a list of headings. A heading of one line carries the
// line's own id; a heading such as "Loans" holds several lines. An account may stand only on a line
// of the side its group belongs to, so its normal-side amount keeps its meaning there; 505 alone
// stands on the Income and Expenditure Account.
import { isIncomeExpenseGroup } from './balances';
import type { Account, AccountGroup } from './types';
import { GENERAL_FUND_CODE } from './types';

export const SCHEDULE_SIDES = ['fundsAndLiabilities', 'propertyAndAssets', 'expenditure', 'income'] as const;
export type ScheduleSide = (typeof SCHEDULE_SIDES)[number];

/** The headings of every side in the forms' order, each with its lines. */
export const SCHEDULE_HEADINGS = [
  // Schedule VIII, funds and liabilities
  { id: 'corpus', side: 'fundsAndLiabilities', lines: ['corpus'] },
  { id: 'earmarked', side: 'fundsAndLiabilities', lines: ['earmarked'] },
  { id: 'loansTaken', side: 'fundsAndLiabilities', lines: ['loansFromTrustees', 'loansFromOthers'] },
  {
    id: 'liabilities',
    side: 'fundsAndLiabilities',
    lines: ['forExpenses', 'forAdvances', 'forDeposits', 'forSundryCredits'],
  },
  { id: 'ieAccount', side: 'fundsAndLiabilities', lines: ['ieAccount'] },
  // Schedule VIII, property and assets
  { id: 'immovable', side: 'propertyAndAssets', lines: ['immovable'] },
  { id: 'investments', side: 'propertyAndAssets', lines: ['investments'] },
  { id: 'furniture', side: 'propertyAndAssets', lines: ['furniture'] },
  { id: 'loansGiven', side: 'propertyAndAssets', lines: ['scholarshipLoans', 'otherLoans'] },
  {
    id: 'advances',
    side: 'propertyAndAssets',
    lines: ['toTrustees', 'toEmployees', 'toContractors', 'toLawyers', 'toOthers'],
  },
  { id: 'outstanding', side: 'propertyAndAssets', lines: ['rentDue', 'interestDue', 'otherIncomeDue'] },
  {
    id: 'cashAndBank',
    side: 'propertyAndAssets',
    lines: ['currentAccounts', 'savingsAccounts', 'withTrustee', 'withManager'],
  },
  // Schedule IX, expenditure
  {
    id: 'properties',
    side: 'expenditure',
    lines: [
      'ratesTaxes',
      'repairs',
      'propertySalaries',
      'insurance',
      'propertyDepreciation',
      'propertyOther',
    ],
  },
  { id: 'establishment', side: 'expenditure', lines: ['establishment'] },
  { id: 'trusteeRemuneration', side: 'expenditure', lines: ['trusteeRemuneration'] },
  { id: 'legalFees', side: 'expenditure', lines: ['legalFees'] },
  { id: 'auditFees', side: 'expenditure', lines: ['auditFees'] },
  { id: 'contribution', side: 'expenditure', lines: ['contribution'] },
  { id: 'writtenOff', side: 'expenditure', lines: ['writtenOff'] },
  { id: 'miscellaneous', side: 'expenditure', lines: ['miscellaneous'] },
  { id: 'depreciation', side: 'expenditure', lines: ['depreciation'] },
  { id: 'toReserve', side: 'expenditure', lines: ['toReserve'] },
  {
    id: 'objects',
    side: 'expenditure',
    lines: ['religious', 'educational', 'medical', 'poverty', 'otherObjects'],
  },
  // Schedule IX, income
  { id: 'rent', side: 'income', lines: ['rent'] },
  { id: 'interest', side: 'income', lines: ['onSecurities', 'onLoans', 'onBank'] },
  { id: 'dividend', side: 'income', lines: ['dividend'] },
  { id: 'donations', side: 'income', lines: ['donations'] },
  { id: 'grants', side: 'income', lines: ['grants'] },
  { id: 'otherIncome', side: 'income', lines: ['otherIncome'] },
  { id: 'fromReserve', side: 'income', lines: ['fromReserve'] },
] as const satisfies readonly { id: string; side: ScheduleSide; lines: readonly string[] }[];

export type ScheduleHeading = (typeof SCHEDULE_HEADINGS)[number];
export type ScheduleHeadingId = ScheduleHeading['id'];
export type ScheduleLine = ScheduleHeading['lines'][number];

const LINE_SIDE = new Map<string, ScheduleSide>(
  SCHEDULE_HEADINGS.flatMap((h) => h.lines.map((line) => [line, h.side] as const)),
);

export function isScheduleLine(value: unknown): value is ScheduleLine {
  return typeof value === 'string' && LINE_SIDE.has(value);
}

export function sideOfLine(line: ScheduleLine): ScheduleSide {
  return LINE_SIDE.get(line) as ScheduleSide;
}

const LIABILITY_GROUPS: ReadonlySet<AccountGroup> = new Set([
  'capital',
  'funds',
  'loans',
  'creditors',
  'depositsReceived',
]);

/** The side of the schedules an account of `group` stands on; null for an account without a group. */
export function scheduleSideOf(group: AccountGroup | null): ScheduleSide | null {
  if (group === null) return null;
  if (isIncomeExpenseGroup(group)) return group === 'income' ? 'income' : 'expenditure';
  return LIABILITY_GROUPS.has(group) ? 'fundsAndLiabilities' : 'propertyAndAssets';
}

/** The lines an account may stand on, in the form's order: those of its side (505: its own line only). */
export function linesFor(account: Pick<Account, 'code' | 'group'>): ScheduleLine[] {
  if (account.code === GENERAL_FUND_CODE && account.group === 'capital') return ['ieAccount'];
  const side = scheduleSideOf(account.group);
  if (side === null) return [];
  return SCHEDULE_HEADINGS.filter((h) => h.side === side)
    .flatMap((h): ScheduleLine[] => [...h.lines])
    .filter((line) => line !== 'ieAccount');
}

/**
 * The line an account stands on unless the organisation chose another: by group, and within a group
 * by the code ranges below (the ready chart of a trust keeps to them). The first rule that matches
 * wins; every group ends with a rule without a range.
 */
export const DEFAULT_LINE_RULES: readonly {
  group: AccountGroup;
  from?: number;
  to?: number;
  line: ScheduleLine;
}[] = [
  { group: 'income', from: 101, to: 119, line: 'donations' },
  { group: 'income', from: 120, to: 129, line: 'grants' },
  { group: 'income', from: 130, to: 139, line: 'rent' },
  { group: 'income', from: 140, to: 143, line: 'onSecurities' },
  { group: 'income', from: 144, to: 146, line: 'onLoans' },
  { group: 'income', from: 147, to: 149, line: 'onBank' },
  { group: 'income', from: 150, to: 159, line: 'dividend' },
  { group: 'income', from: 160, to: 169, line: 'fromReserve' },
  { group: 'income', line: 'otherIncome' },
  { group: 'expense', from: 220, to: 220, line: 'ratesTaxes' },
  { group: 'expense', from: 221, to: 221, line: 'repairs' },
  { group: 'expense', from: 222, to: 222, line: 'propertySalaries' },
  { group: 'expense', from: 223, to: 223, line: 'insurance' },
  { group: 'expense', from: 224, to: 224, line: 'propertyDepreciation' },
  { group: 'expense', from: 225, to: 229, line: 'propertyOther' },
  { group: 'expense', from: 230, to: 230, line: 'trusteeRemuneration' },
  { group: 'expense', from: 231, to: 232, line: 'legalFees' },
  { group: 'expense', from: 233, to: 234, line: 'auditFees' },
  { group: 'expense', from: 235, to: 236, line: 'contribution' },
  { group: 'expense', from: 237, to: 239, line: 'writtenOff' },
  { group: 'expense', from: 240, to: 249, line: 'depreciation' },
  { group: 'expense', from: 250, to: 259, line: 'toReserve' },
  { group: 'expense', from: 260, to: 264, line: 'religious' },
  { group: 'expense', from: 265, to: 269, line: 'educational' },
  { group: 'expense', from: 270, to: 274, line: 'medical' },
  { group: 'expense', from: 275, to: 279, line: 'poverty' },
  { group: 'expense', from: 280, to: 289, line: 'otherObjects' },
  { group: 'expense', from: 290, to: 299, line: 'miscellaneous' },
  { group: 'expense', line: 'establishment' },
  { group: 'capital', line: 'corpus' },
  { group: 'funds', line: 'earmarked' },
  { group: 'loans', from: 550, to: 559, line: 'loansFromTrustees' },
  { group: 'loans', line: 'loansFromOthers' },
  { group: 'creditors', from: 580, to: 584, line: 'forAdvances' },
  { group: 'creditors', from: 585, to: 589, line: 'forSundryCredits' },
  { group: 'creditors', line: 'forExpenses' },
  { group: 'depositsReceived', line: 'forDeposits' },
  { group: 'fixedAssets', from: 475, to: 499, line: 'furniture' },
  { group: 'fixedAssets', line: 'immovable' },
  { group: 'investments', line: 'investments' },
  { group: 'depositsPaid', from: 410, to: 414, line: 'scholarshipLoans' },
  { group: 'depositsPaid', from: 415, to: 419, line: 'otherLoans' },
  { group: 'depositsPaid', line: 'toOthers' },
  { group: 'debtors', from: 425, to: 429, line: 'toTrustees' },
  { group: 'debtors', from: 430, to: 434, line: 'toEmployees' },
  { group: 'debtors', from: 435, to: 439, line: 'rentDue' },
  { group: 'debtors', from: 440, to: 444, line: 'interestDue' },
  { group: 'debtors', from: 445, to: 449, line: 'otherIncomeDue' },
  { group: 'debtors', line: 'toOthers' },
  { group: 'bank', from: 320, to: 339, line: 'currentAccounts' },
  { group: 'bank', line: 'savingsAccounts' },
  { group: 'liquid', line: 'withManager' },
  { group: 'cash', line: 'withManager' },
];

/** The line an account stands on when the organisation chose none; null for an account without a group. */
export function defaultLineOf(account: Pick<Account, 'code' | 'group'>): ScheduleLine | null {
  if (account.group === null) return null;
  if (account.code === GENERAL_FUND_CODE && account.group === 'capital') return 'ieAccount';
  const rule = DEFAULT_LINE_RULES.find(
    (r) =>
      r.group === account.group &&
      (r.from === undefined || (account.code >= r.from && account.code <= (r.to ?? r.from))),
  );
  return rule?.line ?? null;
}

/** The organisation's choices: account code → line. */
export type ScheduleMap = ReadonlyMap<number, ScheduleLine>;

export const SCHEDULE_MAP_KEY = 'schedule.map';

/**
 * The choices kept in `schedule.map`. Anything that is not an object of whole-number codes and known
 * lines counts as no choice, entry by entry, so a damaged setting never hides a figure.
 */
export function parseScheduleMap(text: string | null): Map<number, ScheduleLine> {
  const map = new Map<number, ScheduleLine>();
  if (text === null) return map;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return map;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return map;
  for (const [key, line] of Object.entries(value)) {
    const code = Number(key);
    if (/^[1-9]\d*$/.test(key) && Number.isSafeInteger(code) && isScheduleLine(line)) map.set(code, line);
  }
  return map;
}

/**
 * The line an account stands on: the organisation's choice while it is a line the account may stand
 * on (a choice made before the account changed group no longer counts), else the default.
 */
export function scheduleLineOf(
  account: Pick<Account, 'code' | 'group'>,
  map: ScheduleMap,
): ScheduleLine | null {
  const chosen = map.get(account.code);
  if (chosen !== undefined && linesFor(account).includes(chosen)) return chosen;
  return defaultLineOf(account);
}

/** What `schedule.map` should hold for an account standing on `line`: nothing when that is its default. */
export function storedChoice(
  account: Pick<Account, 'code' | 'group'>,
  line: ScheduleLine,
): ScheduleLine | null {
  return line === defaultLineOf(account) ? null : line;
}
