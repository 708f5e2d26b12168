// What an access-log entry says, as the table and the printed log show it: when, who, what
// ("Voucher 12: changed") and the details of each field that changed ("Amount: ₹500 → ₹600").
// Pure: the entry, the texts and the names of the PC's users in, text out.
import { isRole, roleTextKey } from '../../auth/roles';
import type { LogEntry } from '../../data/ops/history';
import { entrySubject } from '../../data/ops/historyEntry';
import { ACCOUNT_GROUPS, CONTACT_ROLES, type HistoryEntry } from '../../data/types';
import { displayDate, displayTimestamp } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import { isTextKey, type TextKey, type TextTable } from '../../text/catalogue';

export interface LogTextContext {
  t: TextTable;
  /** Fields ending `_gu` are left out of the details. */
  englishOnly: boolean;
  /** The PC's users by id, for the user an entry is about. */
  userNames: ReadonlyMap<number, string>;
}

export interface LogLine {
  key: string;
  when: string;
  who: string;
  what: string;
  details: string;
}

const ENTITY_WORDS: Readonly<Record<string, TextKey>> = {
  voucher: 'hEntityVoucher',
  account: 'hEntityAccount',
  opening_balance: 'hEntityOpening',
  user: 'hEntityUser',
  organisation: 'hEntityOrg',
  financial_year: 'hEntityYear',
  database: 'hEntityData',
  seed: 'hEntityData',
  recovery: 'hEntityRecovery',
  access: 'hEntityAccess',
  organisation_file: 'hEntityOrgFile',
  contact: 'hEntityContact',
};

const ACTION_WORDS: Readonly<Record<string, TextKey>> = {
  create: 'hActCreate',
  update: 'hActUpdate',
  regroup: 'hActRegroup',
  delete: 'hActDelete',
  void: 'hActVoid',
  restore: 'hActRestore',
  split: 'hActSplit',
  activate: 'hActActivate',
  deactivate: 'hActDeactivate',
  close: 'hActClose',
  reopen: 'hActReopen',
  pin_change: 'hActPinChange',
  pin_reset: 'hActPinReset',
  login: 'hActLogin',
  login_failed: 'hActLoginFailed',
  login_cleared: 'hActLoginCleared',
  lock: 'hActLock',
  setup: 'hActSetup',
  backup: 'hActBackup',
  import: 'hActImport',
  recovery_created: 'hActRecoveryCreated',
  recovery_used: 'hActRecoveryUsed',
  recovery_failed: 'hActRecoveryFailed',
  grant: 'hActGrant',
  assign: 'hActAssign',
};

const FIELD_LABELS: Readonly<Record<string, TextKey>> = {
  name: 'hfName',
  name_gu: 'hfNameGu',
  name_en: 'hfNameEn',
  login: 'hfLogin',
  role: 'hfRole',
  active: 'hfActive',
  must_change_pin: 'hfMustChange',
  narration: 'hfNarration',
  narration_gu: 'hfNarrationGu',
  narration_en: 'hfNarrationEn',
  acc_group: 'hfGroup',
  normal_side: 'hfSide',
  amount_paise: 'hfAmount',
  date: 'hfDate',
  type: 'hfType',
  mode: 'hfMode',
  lines: 'hfLines',
  voucher_no: 'hfVoucher',
  void: 'hfVoid',
  void_reason: 'hfReason',
  reason: 'hfReason',
  voided_at: 'hfVoidedAt',
  status: 'hfStatus',
  next_year: 'hfNextYear',
  pins_cleared: 'hfPinsCleared',
  users: 'hfUsers',
  events: 'hfEvents',
  label: 'hfYear',
  start: 'hfYearStart',
  end: 'hfYearEnd',
  short_name: 'hfShortName',
  city_gu: 'hfCityGu',
  city_en: 'hfCityEn',
  addr_gu: 'hfAddrGu',
  addr_en: 'hfAddrEn',
  pin: 'hfPinCode',
  phone1: 'hfPhone1',
  phone2: 'hfPhone2',
  email: 'hfEmail',
  has_logo: 'hfLogo',
  logo_changed: 'hfLogo',
  reg_no: 'hfRegNo',
  pan: 'hfPan',
  g80: 'hfG80',
  sign_gu: 'hfSignGu',
  sign_en: 'hfSignEn',
  path: 'hfFile',
  from: 'hfFile',
  file: 'hfFile',
  vouchers: 'hfVouchers',
  admin: 'hfAdmin',
  user: 'hfUser',
  organisation: 'hfOrg',
  trust: 'hfOrg',
  role_title: 'hfRoleTitle',
  address: 'hfAddress',
  note: 'hfNote',
};

const YES_NO_FIELDS = new Set(['active', 'must_change_pin', 'void', 'has_logo', 'logo_changed']);

const VALUE_WORDS: Readonly<Record<string, TextKey>> = {
  receipt: 'tR',
  payment: 'tP',
  transfer: 'tT',
  cash: 'cash',
  bank: 'bank',
  idle: 'hValIdle',
  manual: 'hValManual',
  open: 'hValOpen',
  closed: 'hValClosed',
};

const DATE_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2})?$/;

const capitalised = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);

function roleWord(t: TextTable, value: string): string | null {
  if (isRole(value)) return t[roleTextKey(value)];
  if ((CONTACT_ROLES as readonly string[]).includes(value)) {
    const key = `cRole${capitalised(value)}`;
    return isTextKey(key) ? t[key] : null;
  }
  return null;
}

function groupWord(t: TextTable, value: string): string | null {
  if (!(ACCOUNT_GROUPS as readonly string[]).includes(value)) return null;
  const key = `group${capitalised(value)}`;
  return isTextKey(key) ? t[key] : null;
}

function lineText(line: unknown): string {
  const l = (line ?? {}) as { account?: unknown; debit?: unknown; credit?: unknown };
  const debit = typeof l.debit === 'number' ? l.debit : 0;
  const amount = debit > 0 ? debit : l.credit;
  return `${String(l.account)} ${debit > 0 ? 'DR' : 'CR'} ${typeof amount === 'number' ? money(amount) : String(amount)}`;
}

/** Money; a stored amount that is not whole paise shows as it is. */
function money(paise: number): string {
  return Number.isSafeInteger(paise) ? formatAmount(paise) : String(paise);
}

/** A field's value as the details show it; '' for a value that is absent. */
export function valueText(t: TextTable, field: string, value: unknown): string {
  if (value === undefined || value === null) return '';
  if (field === 'amount_paise' && typeof value === 'number') return money(value);
  // Dates (`date`, and a year's `start` and `end`) as the screens show dates.
  if (typeof value === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(value)) return displayDate(value);
  if (field === 'lines' && Array.isArray(value)) return value.map(lineText).join(', ');
  if (typeof value === 'object') return JSON.stringify(value);
  if (YES_NO_FIELDS.has(field)) return value === 1 || value === '1' || value === true ? t.hValYes : t.hValNo;
  const text = String(value);
  if (DATE_TIME.test(text)) return displayTimestamp(text);
  if (field === 'role') return roleWord(t, text) ?? text;
  if (field === 'acc_group') return groupWord(t, text) ?? text;
  const word = VALUE_WORDS[text];
  return word ? t[word] : text;
}

type JsonObject = Record<string, unknown>;

function parseObject(text: string | null): JsonObject | null {
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value)
      ? (value as JsonObject)
      : null;
  } catch {
    return null;
  }
}

function hiddenField(field: string, englishOnly: boolean): boolean {
  const f = field.toLowerCase();
  return (
    f.includes('hash') ||
    f.includes('skipped') ||
    f === 'grp' ||
    f === 'placement' ||
    f === 'trust_id' ||
    (englishOnly && f.endsWith('_gu'))
  );
}

/**
 * The details: every field of the old or new JSON that is not hidden and whose shown value changed
 * (or that only one side has), as "label: old → new" or "label: value", joined by "; ".
 */
export function detailsText(entry: Pick<HistoryEntry, 'oldJson' | 'newJson'>, ctx: LogTextContext): string {
  const before = parseObject(entry.oldJson);
  const after = parseObject(entry.newJson);
  const fields = Object.keys(before ?? {});
  for (const field of Object.keys(after ?? {})) if (!fields.includes(field)) fields.push(field);
  const parts: string[] = [];
  for (const field of fields) {
    if (hiddenField(field, ctx.englishOnly)) continue;
    const from = before ? valueText(ctx.t, field, before[field]) : '';
    const to = after ? valueText(ctx.t, field, after[field]) : '';
    if (before && after && from === to) continue;
    const labelKey = FIELD_LABELS[field];
    const label = labelKey ? ctx.t[labelKey] : field;
    if (from !== '' && to !== '') parts.push(`${label}: ${from} → ${to}`);
    else if (from !== '' || to !== '') parts.push(`${label}: ${from || to}`);
  }
  return parts.join('; ');
}

/** "What": the entity's word, what it is about, ": " and the action's word. */
export function whatText(entry: HistoryEntry, ctx: LogTextContext): string {
  const entityKey = ENTITY_WORDS[entry.entity];
  const entity = entityKey ? ctx.t[entityKey] : entry.entity;
  let subject: string;
  if (entry.entity === 'user') {
    const id = Number(entry.entityId);
    const named = Number.isSafeInteger(id) ? ctx.userNames.get(id) : undefined;
    const json = parseObject(entry.newJson) ?? parseObject(entry.oldJson);
    subject = named ?? (typeof json?.name === 'string' ? json.name : (entry.entityId ?? ''));
  } else {
    subject = entrySubject(entry);
  }
  const actionKey =
    entry.entity === 'database' && entry.action === 'restore'
      ? 'hActRestoreData'
      : ACTION_WORDS[entry.action];
  const action = actionKey ? ctx.t[actionKey] : entry.action;
  return `${subject === '' ? entity : `${entity} ${subject}`}: ${action}`;
}

/** The four columns of an entry. */
export function logLine(entry: LogEntry, ctx: LogTextContext): LogLine {
  return {
    key: `${entry.source}-${entry.id}`,
    when: DATE_TIME.test(entry.at) ? displayTimestamp(entry.at) : entry.at,
    who: entry.userName ?? '–',
    what: whatText(entry, ctx),
    details: detailsText(entry, ctx),
  };
}
