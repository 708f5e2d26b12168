// Titles and texts of the attention list's notices: their catalogue keys and the formatting of
// their parameters before filling.
import { fill, isTextKey, text, type FillValue, type Lang, type TextKey } from './catalogue';

export type NoticeCode =
  | 'tbOff'
  | 'outsideYear'
  | 'cashNegative'
  | 'backupNone'
  | 'backupOld'
  | 'backupFolderLarge'
  | 'noRecoveryCode'
  | 'yearStillOpen'
  | 'userWaiting'
  | 'wrongPinTries'
  | 'temporaryPin'
  | 'contactsNone';

export type NoticeLevel = 'urgent' | 'important' | 'note';

export type NoticeParams = Readonly<Record<string, FillValue>>;

export const noticeLevelKey: Readonly<Record<NoticeLevel, TextKey>> = {
  urgent: 'lvUrgent',
  important: 'lvImportant',
  note: 'lvNote',
};

/** Money and date formatting of the client; the notice texts show both as everywhere else. */
export interface NoticeFormats {
  /** Money text of a whole number of paise, with the rupee sign. */
  amount(paise: number): string;
  /** An ISO date shown as dd-mm-yyyy. */
  date(iso: string): string;
}

function key(name: string): TextKey {
  if (!isTextKey(name)) throw new Error(`notice text missing from the catalogue: ${name}`);
  return name;
}

function stem(code: NoticeCode): string {
  return `nt${code.charAt(0).toUpperCase()}${code.slice(1)}`;
}

/** The title key; a wrongPinTries notice for exactly one try takes the singular title. */
export function noticeTitleKey(code: NoticeCode, params: NoticeParams = {}): TextKey {
  if (code === 'wrongPinTries' && Number(params['n']) === 1) return 'ntWrongPinTriesOne';
  return key(stem(code));
}

/** The text key; both backup notices share one text. */
export function noticeTextKey(code: NoticeCode): TextKey {
  if (code === 'backupNone' || code === 'backupOld') return 'ntBackupText';
  return key(`${stem(code)}Text`);
}

const kib = 1024;
const mib = kib * 1024;
const gib = mib * 1024;

function oneDecimal(value: number): string {
  return String(Math.round(value * 10) / 10);
}

/**
 * A size in bytes as text: below 1 MiB the kibibytes rounded to a whole number (at least 1) and
 * " KB"; below 1 GiB the mebibytes to one decimal, a zero decimal dropped, and " MB"; else the
 * gibibytes the same way and " GB".
 */
export function formatSize(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes < 0) throw new RangeError(`not a size in bytes: ${bytes}`);
  if (bytes < mib) return `${Math.max(1, Math.round(bytes / kib))} KB`;
  if (bytes < gib) return `${oneDecimal(bytes / mib)} MB`;
  return `${oneDecimal(bytes / gib)} GB`;
}

/** The number of days the wrong-PIN notice looks back over. */
export const wrongPinDays = 7;

/**
 * Parameters as the notice texts show them: date as dd-mm-yyyy, amount as money, size and limit
 * as KB/MB/GB, every other value as text; days is always the look-back of the wrong-PIN notice.
 */
export function noticeParams(params: NoticeParams, formats: NoticeFormats): Record<string, string> {
  const shown: Record<string, string> = {};
  for (const [name, value] of Object.entries(params)) {
    if (name === 'date') shown[name] = formats.date(String(value));
    else if (name === 'amount') shown[name] = formats.amount(Number(value));
    else if (name === 'size' || name === 'limit') shown[name] = formatSize(Number(value));
    else shown[name] = String(value);
  }
  shown['days'] = String(wrongPinDays);
  return shown;
}

export interface NoticeToShow {
  readonly code: NoticeCode;
  readonly params?: NoticeParams;
}

/** The filled title and text of a notice in the language. */
export function noticeTexts(
  lang: Lang,
  notice: NoticeToShow,
  formats: NoticeFormats,
): { title: string; text: string } {
  const params = notice.params ?? {};
  const shown = noticeParams(params, formats);
  return {
    title: fill(text(lang, noticeTitleKey(notice.code, params)), shown),
    text: fill(text(lang, noticeTextKey(notice.code)), shown),
  };
}
