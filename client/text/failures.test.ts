import { describe, expect, it } from 'vitest';
import { catalogue } from './catalogue';
import { writeFailureText } from './failures';

describe('failures of writing a file, in words', () => {
  it.each([
    ['not allowed', 'eWriteNotHere'],
    ['No space left on device', 'eDiskFull'],
    ['error returned from database: database or disk is full', 'eDiskFull'],
    ['Read-only file system', 'eReadOnlyDrive'],
    ['error returned from database: attempt to write a readonly database', 'eReadOnlyDrive'],
    ['Permission denied', 'eNoWriteRight'],
    ['No such file or directory', 'eFolderGone'],
  ] as const)('"%s" reads as %s in both languages', (failure, key) => {
    expect(writeFailureText(catalogue.gu, failure)).toBe(catalogue.gu[key]);
    expect(writeFailureText(catalogue.en, failure)).toBe(catalogue.en[key]);
  });

  it('keeps any other failure as it came, the refusal of a longer text included', () => {
    for (const failure of [
      'error returned from database: disk I/O error',
      'the write was not allowed here',
      '',
    ]) {
      expect(writeFailureText(catalogue.gu, failure)).toBe(failure);
    }
  });
});
