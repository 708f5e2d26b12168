// Names of backup files and what they tell: a manual backup is `NNN-<short>-YYYYMMDD-HHMMSS.db`, an
// automatic copy `auto-NNN-[k<key>-]<short>-YYYYMMDD-HHMMSS.db`, each with its system file beside
// it under the same name ending `.system.db`. Reading the automatic copies back, which of them
// belong to an organisation, which are pruned, and whether a backup is due. Pure: no host here.

import type { BackupListing } from './ops/backups';

/** How many automatic copies of one organisation are kept. */
export const AUTO_COPIES_KEPT = 30;
/** A backup older than this many days is due again. */
export const BACKUP_DUE_DAYS = 7;

/** 8 lower-case hexadecimal digits; anything else counts as no key. */
export function isBackupKey(value: string | null | undefined): value is string {
  return typeof value === 'string' && /^[0-9a-f]{8}$/.test(value);
}

/** A new backup key from 4 random bytes. */
export function newBackupKey(
  random: (bytes: Uint8Array) => Uint8Array = (b) => crypto.getRandomValues(b),
): string {
  return [...random(new Uint8Array(4))].map((b) => b.toString(16).padStart(2, '0')).join('');
}

/**
 * The short name as a part of a file name: characters a file name cannot hold on the PC (path
 * separators, the characters Windows refuses, control characters) become "_". The profile's
 * own rules allow letters and digits only, but books brought from elsewhere may hold anything.
 */
export function fileNamePart(short: string): string {
  return [...short]
    .map((c) => (c.charCodeAt(0) < 32 || c === '\u007f' || '\\/:*?"<>|'.includes(c) ? '_' : c))
    .join('');
}

export interface BackupNameParts {
  auto: boolean;
  /** The organisation's number: 1 for the first organisation, NNN for org-NNN.db. */
  number: number;
  /** The backup key; written on automatic copies only. */
  key: string | null;
  short: string;
  /** YYYYMMDD-HHMMSS, local time. */
  stamp: string;
}

export function backupFileName(parts: BackupNameParts): string {
  const number = String(parts.number).padStart(3, '0');
  const key = parts.auto && isBackupKey(parts.key) ? `k${parts.key}-` : '';
  return `${parts.auto ? 'auto-' : ''}${number}-${key}${fileNamePart(parts.short)}-${parts.stamp}.db`;
}

/** The system file beside a backup: its final ".db" (or ".DB") becomes ".system.db". */
export function systemCompanion(path: string): string {
  return path.replace(/\.(db|DB)$/, '.system.db');
}

/** The folder part of a path the host gave, up to its last separator (either kind). */
export function folderOf(path: string): string {
  const at = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return at <= 0 ? path.slice(0, at + 1) : path.slice(0, at);
}

/** The file name part of a path (after its last separator of either kind). */
export function fileNameOf(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

export interface AutoCopyName {
  number: number;
  key: string | null;
  short: string;
  stamp: string;
  /** Read by an older naming (no key, or no number). */
  older: boolean;
}

const WITH_KEY = /^auto-(\d{3})-k([0-9a-f]{8})-(.+)-(\d{8}-\d{6})\.db$/;
const WITH_NUMBER = /^auto-(\d{3})-(?!-)(.+)-(\d{8}-\d{6})\.db$/i;
const OLDEST = /^auto-(.+)-(\d{8}-\d{6})\.db$/i;

/** A stamp YYYYMMDD-HHMMSS that names a real date and time (read as UTC fields). */
export function isRealStamp(stamp: string): boolean {
  const m = /^(\d{4})(\d{2})(\d{2})-(\d{2})(\d{2})(\d{2})$/.exec(stamp);
  if (!m) return false;
  const [y, mo, d, h, mi, s] = m.slice(1).map(Number) as [number, number, number, number, number, number];
  const date = new Date(Date.UTC(y, mo - 1, d, h, mi, s));
  return (
    date.getUTCFullYear() === y &&
    date.getUTCMonth() === mo - 1 &&
    date.getUTCDate() === d &&
    date.getUTCHours() === h &&
    date.getUTCMinutes() === mi &&
    date.getUTCSeconds() === s
  );
}

/**
 * What an automatic copy's name tells, tried in order: with number and key, with number only, the
 * oldest form with neither (number 1). Null for any other name, for a system file, and for a name
 * whose stamp is no real date and time.
 */
export function readAutoCopyName(name: string): AutoCopyName | null {
  if (name.toLowerCase().endsWith('.system.db')) return null;
  let read: AutoCopyName | null = null;
  let m = WITH_KEY.exec(name);
  if (m) read = { number: Number(m[1]), key: m[2]!, short: m[3]!, stamp: m[4]!, older: false };
  else if ((m = WITH_NUMBER.exec(name))) {
    read = { number: Number(m[1]), key: null, short: m[2]!, stamp: m[3]!, older: true };
  } else if ((m = OLDEST.exec(name))) {
    read = { number: 1, key: null, short: m[1]!, stamp: m[2]!, older: true };
  }
  return read && isRealStamp(read.stamp) ? read : null;
}

export interface OrganisationCopies {
  number: number;
  key: string | null;
  short: string;
}

export interface OwnCopy extends BackupListing {
  /** Matched by its number and short name, made before the organisation had its key. */
  olderName: boolean;
}

/**
 * The automatic copies of an organisation, in listing order: every copy with its key, and besides
 * those the copies without a key whose number and short name (ignoring case) are its own, marked
 * as older names.
 */
export function backupsOf(listing: readonly BackupListing[], organisation: OrganisationCopies): OwnCopy[] {
  const short = fileNamePart(organisation.short).toLowerCase();
  const own: OwnCopy[] = [];
  for (const entry of listing) {
    const read = readAutoCopyName(entry.name);
    if (!read) continue;
    if (read.key !== null) {
      if (isBackupKey(organisation.key) && read.key === organisation.key)
        own.push({ ...entry, olderName: false });
    } else if (read.number === organisation.number && read.short.toLowerCase() === short) {
      own.push({ ...entry, olderName: true });
    }
  }
  return own;
}

/**
 * The automatic copies to delete: grouped by key (copies without a key by number), each group
 * newest first by stamp (then newer modified time, then name in reverse), every copy after the
 * first `keep` of its group, except the one just written.
 */
export function pruneAutoBackups(
  listing: readonly BackupListing[],
  justWritten: string | null,
  keep = AUTO_COPIES_KEPT,
): string[] {
  const groups = new Map<string, { entry: BackupListing; stamp: string }[]>();
  for (const entry of listing) {
    const read = readAutoCopyName(entry.name);
    if (!read) continue;
    const group = read.key !== null ? `k${read.key}` : `n${read.number}`;
    groups.set(group, [...(groups.get(group) ?? []), { entry, stamp: read.stamp }]);
  }
  const doomed: string[] = [];
  for (const copies of groups.values()) {
    copies.sort(
      (a, b) =>
        b.stamp.localeCompare(a.stamp) ||
        b.entry.modified - a.entry.modified ||
        (a.entry.name < b.entry.name ? 1 : a.entry.name > b.entry.name ? -1 : 0),
    );
    for (const { entry } of copies.slice(keep)) if (entry.path !== justWritten) doomed.push(entry.path);
  }
  return doomed;
}

/** Whole days from the date of a local timestamp to today's date (both YYYY-MM-DD first). */
export function daysSince(at: string, today: string): number {
  const day = (iso: string) =>
    Date.UTC(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10)));
  return Math.round((day(today) - day(at)) / 86_400_000);
}

/** A backup is due when there is none or the last one is more than 7 days old. */
export function backupDue(lastAt: string | null, today: string): boolean {
  return lastAt === null || daysSince(lastAt, today) > BACKUP_DUE_DAYS;
}
