import { describe, expect, it } from 'vitest';
import { isTextKey } from './catalogue';
import {
  formatSize,
  noticeParams,
  noticeTextKey,
  noticeTexts,
  noticeTitleKey,
  type NoticeCode,
  type NoticeFormats,
} from './notices';

// Stand-ins for the client's money and date formatting, simple enough to read the results by eye.
const formats: NoticeFormats = {
  amount: (paise) => `₹${paise / 100}`,
  date: (iso) => iso.split('-').reverse().join('-'),
};

const codes: NoticeCode[] = [
  'tbOff',
  'outsideYear',
  'cashNegative',
  'backupNone',
  'backupOld',
  'backupFolderLarge',
  'noRecoveryCode',
  'yearStillOpen',
  'userWaiting',
  'wrongPinTries',
  'temporaryPin',
  'contactsNone',
];

describe('notice keys', () => {
  it('every notice code has a title and a text in the catalogue', () => {
    for (const code of codes) {
      expect(isTextKey(noticeTitleKey(code))).toBe(true);
      expect(isTextKey(noticeTextKey(code))).toBe(true);
    }
  });

  it('both backup notices share one text, and one wrong PIN try takes the singular title', () => {
    expect(noticeTextKey('backupNone')).toBe('ntBackupText');
    expect(noticeTextKey('backupOld')).toBe('ntBackupText');
    expect(noticeTitleKey('wrongPinTries', { name: 'Asha', n: 1 })).toBe('ntWrongPinTriesOne');
    expect(noticeTitleKey('wrongPinTries', { name: 'Asha', n: 2 })).toBe('ntWrongPinTries');
  });
});

describe('formatSize', () => {
  it.each([
    [0, '1 KB'],
    [300, '1 KB'],
    [1536, '2 KB'],
    [1048575, '1024 KB'],
    [1048576, '1 MB'],
    [1572864, '1.5 MB'],
    [10 * 1048576 + 1, '10 MB'],
    [1073741823, '1024 MB'],
    [2147483648, '2 GB'],
    [2.25 * 1073741824, '2.3 GB'],
    [2.5 * 1073741824, '2.5 GB'],
  ])('%d bytes shows as %s', (bytes, expected) => {
    expect(formatSize(bytes)).toBe(expected);
  });

  it.each([-1, Number.NaN, Number.POSITIVE_INFINITY])('refuses %d', (bytes) => {
    expect(() => formatSize(bytes)).toThrow(RangeError);
  });
});

describe('notice texts', () => {
  it('formats date, amount, size and limit before filling, and days is always 7', () => {
    expect(
      noticeParams(
        { date: '2025-06-14', amount: 150050, size: 2684354560, limit: 2147483648, n: 3 },
        formats,
      ),
    ).toEqual({ date: '14-06-2025', amount: '₹1500.5', size: '2.5 GB', limit: '2 GB', n: '3', days: '7' });
  });

  it.each([
    [
      { code: 'backupFolderLarge', params: { size: 2684354560, limit: 2147483648 } },
      'Automatic backups are over 2 GB',
      'They use 2.5 GB on this PC. Each organisation keeps its newest 30 copies. Check the free space on this PC, and keep backing up to USB.',
    ],
    [
      { code: 'wrongPinTries', params: { name: 'Asha', n: 1 } },
      '1 wrong PIN try for Asha',
      'In the last 7 days. If it was not Asha, tell an Admin.',
    ],
    [
      { code: 'cashNegative', params: { date: '2025-06-14' } },
      'Cash went below zero',
      'Cash went below zero on 14-06-2025 – an entry may be on the wrong date or missing; see Day Book → Cash transactions.',
    ],
    [
      { code: 'tbOff', params: { amount: 50000, year: '2025-26' } },
      'The trial balance of 2025-26 does not tally',
      '2025-26 is out by ₹500 – check the opening balances with the auditor (Reports → Trial balance).',
    ],
  ] as const)('%o', (notice, title, body) => {
    expect(noticeTexts('en', notice, formats)).toEqual({ title, text: body });
  });

  it('fills the Gujarati half with the same parameters', () => {
    const shown = noticeTexts('gu', { code: 'backupOld', params: { n: 8 } }, formats);
    expect(shown.title).toBe('છેલ્લો બેકઅપ 8 દિવસ જૂનો છે');
    expect(shown.text).not.toMatch(/\{/);
  });
});
