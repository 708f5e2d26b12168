// The attention list: the notices that tell users what needs doing, computed from plain facts so
// that the bell of an open organisation, the organisation rows of the all-organisations home and
// its PC part all agree. Nothing here reads a file: the callers gather the facts.
import { daysSince } from '../../data/backupNames';
import { parseLocalTimestamp } from '../../auth/timestamps';
import { pinWait, type EventRow } from '../../auth/waits';
import { todayIso } from '../../domain/dates';
import { wrongPinDays, type NoticeCode, type NoticeLevel } from '../../text/notices';

export type { NoticeCode, NoticeLevel } from '../../text/notices';

export type NoticeScope = 'trust' | 'pc';

export interface Notice {
  code: NoticeCode;
  level: NoticeLevel;
  params: Readonly<Record<string, string | number>>;
  scope: NoticeScope;
  /** Only `contactsNone`: the user may ask not to be reminded. */
  dismissable: boolean;
}

/** The codes in their fixed order, with their scope and level. */
export const NOTICE_CODES: readonly { code: NoticeCode; scope: NoticeScope; level: NoticeLevel }[] = [
  { code: 'tbOff', scope: 'trust', level: 'urgent' },
  { code: 'outsideYear', scope: 'trust', level: 'urgent' },
  { code: 'cashNegative', scope: 'trust', level: 'urgent' },
  { code: 'backupNone', scope: 'trust', level: 'important' },
  { code: 'backupOld', scope: 'trust', level: 'important' },
  { code: 'backupFolderLarge', scope: 'pc', level: 'important' },
  { code: 'noRecoveryCode', scope: 'pc', level: 'important' },
  { code: 'yearStillOpen', scope: 'trust', level: 'important' },
  { code: 'userWaiting', scope: 'pc', level: 'important' },
  { code: 'wrongPinTries', scope: 'pc', level: 'note' },
  { code: 'temporaryPin', scope: 'pc', level: 'note' },
  { code: 'contactsNone', scope: 'trust', level: 'note' },
];

const codeIndex = new Map(NOTICE_CODES.map((c, i) => [c.code, i]));
const LEVELS: readonly NoticeLevel[] = ['urgent', 'important', 'note'];

/** The automatic copies may take this much of the PC before the notice shows: 2 GiB. */
export const BACKUP_FOLDER_LIMIT_BYTES = 2_147_483_648;
/** A backup older than this many whole days is called old. */
export const BACKUP_OLD_DAYS = 7;

/** A user as the attention list sees one. */
export interface AttentionUser {
  name: string;
  active: boolean;
  mustChangePin: boolean;
  /** The user's newest `user` rows of the system log (at most 50), newest first. */
  history: readonly EventRow[];
}

export interface AttentionYear {
  label: string;
  start: string;
  end: string;
  status: 'open' | 'closed';
}

export interface AttentionInput {
  now: Date;
  /** The year in view; without one the three year checks are skipped. */
  year: { label: string; start: string; end: string } | null;
  /** The whole year's trial-balance difference (debit less credit). */
  tbDifference: number;
  /** Entries of the year that are not cancelled and dated outside it. */
  outsideYear: number;
  /** The date cash in hand first went below zero in the year, or null. */
  cashBelowZero: string | null;
  /** The books file's `backup.lastAt`, or null when there is none. */
  backupLastAt: string | null;
  recoveryCode: boolean;
  years: readonly AttentionYear[];
  users: readonly AttentionUser[];
  activeContacts: number;
  contactsDismissed: boolean;
  /** The books file name, named by the contacts reminder. */
  file: string;
  /** The size of the automatic copies, when it is known (users who manage backups). */
  backupFolderBytes: number | null;
}

function notice(code: NoticeCode, params: Notice['params'] = {}): Notice {
  const row = NOTICE_CODES[codeIndex.get(code) as number] as (typeof NOTICE_CODES)[number];
  return { code, level: row.level, params, scope: row.scope, dismissable: code === 'contactsNone' };
}

/** The user's wrong PINs in the last 7 days, among the rows given. */
function recentWrongPins(history: readonly EventRow[], now: Date): number {
  const since = now.getTime() - wrongPinDays * 86_400_000;
  let n = 0;
  for (const row of history) {
    if (row.action !== 'login_failed') continue;
    const at = parseLocalTimestamp(row.at);
    if (at !== null && at.getTime() >= since) n++;
  }
  return n;
}

/** The notices, sorted by level, then the code's place in the table, then the order they were found. */
export function attentionList(input: AttentionInput): Notice[] {
  const found: Notice[] = [];
  const today = todayIso(input.now);
  const { year } = input;
  if (year) {
    if (input.tbDifference !== 0) {
      found.push(notice('tbOff', { amount: Math.abs(input.tbDifference), year: year.label }));
    }
    if (input.outsideYear > 0) found.push(notice('outsideYear', { n: input.outsideYear, year: year.label }));
    if (input.cashBelowZero !== null) found.push(notice('cashNegative', { date: input.cashBelowZero }));
  }
  if (input.backupLastAt === null || input.backupLastAt.trim() === '') {
    found.push(notice('backupNone'));
  } else {
    const days = daysSince(input.backupLastAt.slice(0, 10), today);
    if (days > BACKUP_OLD_DAYS) found.push(notice('backupOld', { n: days }));
  }
  if (input.backupFolderBytes !== null && input.backupFolderBytes > BACKUP_FOLDER_LIMIT_BYTES) {
    found.push(
      notice('backupFolderLarge', { size: input.backupFolderBytes, limit: BACKUP_FOLDER_LIMIT_BYTES }),
    );
  }
  if (!input.recoveryCode) found.push(notice('noRecoveryCode'));
  const open = input.years
    .filter((y) => y.status === 'open' && y.end < today)
    .sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : 0));
  for (const y of open) found.push(notice('yearStillOpen', { year: y.label, date: y.end }));
  for (const user of input.users) {
    if (!user.active) continue;
    if (pinWait(user.history, input.now).waitSeconds > 0) {
      found.push(notice('userWaiting', { name: user.name }));
    } else {
      const n = recentWrongPins(user.history, input.now);
      if (n > 0) found.push(notice('wrongPinTries', { name: user.name, n }));
    }
    if (user.mustChangePin) found.push(notice('temporaryPin', { name: user.name }));
  }
  if (input.activeContacts === 0 && !input.contactsDismissed) {
    found.push(notice('contactsNone', { trust: input.file }));
  }
  return sortNotices(found);
}

/** Level, then code order; the sort is stable, so the order of collection stays within both. */
export function sortNotices<T extends Pick<Notice, 'code' | 'level'>>(notices: readonly T[]): T[] {
  return [...notices].sort(
    (a, b) =>
      LEVELS.indexOf(a.level) - LEVELS.indexOf(b.level) ||
      (codeIndex.get(a.code) as number) - (codeIndex.get(b.code) as number),
  );
}

/** The highest level among the notices, or null when there are none. */
export function highestLevel(notices: readonly Pick<Notice, 'level'>[]): NoticeLevel | null {
  return LEVELS.find((level) => notices.some((n) => n.level === level)) ?? null;
}

/**
 * What the seen list remembers of a notice: its code, "|", and its text-valued parameters as JSON
 * `[name, value]` pairs sorted by name. Numbers are left out, so a backup that grows a day older
 * is not news again.
 */
export function noticeKey(n: Pick<Notice, 'code' | 'params'>): string {
  const pairs = Object.entries(n.params)
    .filter((pair): pair is [string, string] => typeof pair[1] === 'string')
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  return `${n.code}|${JSON.stringify(pairs)}`;
}

/** The dismissal of the contacts reminder of one books file. */
export function contactsDismissalKey(file: string): string {
  return `contactsNone:${file}`;
}
