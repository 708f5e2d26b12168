// The failures of writing a file where the user chose (a PDF, a CSV, an audit pack, a backup) come
// from the host in English: its own refusal, the operating system's message or SQLite's. The usual
// ones are put in words of the interface language for the {error} of a toast; any other text is
// shown as it came, since it is the only account of what went wrong.
import type { TextKey, TextTable } from './catalogue';

const KNOWN: readonly (readonly [RegExp, TextKey])[] = [
  [/^not allowed$/, 'eWriteNotHere'],
  [/No space left on device|database or disk is full/i, 'eDiskFull'],
  [/Read-only file system|attempt to write a readonly database/i, 'eReadOnlyDrive'],
  [/Permission denied|Operation not permitted/i, 'eNoWriteRight'],
  [/No such file or directory/i, 'eFolderGone'],
];

export function writeFailureText(t: TextTable, failure: string): string {
  const known = KNOWN.find(([pattern]) => pattern.test(failure.trim()));
  return known ? t[known[1]] : failure;
}
