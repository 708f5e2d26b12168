import { describe, expect, it } from 'vitest';
import type { FileDescriptor } from '../../state/report';
import { catalogue } from '../../text/catalogue';
import { documentTitle, reportFileName, slug } from './fileName';
import { folderOf, joinPath, withPdfExtension } from './paths';

const year = { kind: 'year', label: '2025-26' } as const;

describe('file names', () => {
  it.each<[string, FileDescriptor | undefined, string, string]>([
    [
      'BankBook-AllBanks_Apr-2025_ABC.pdf',
      { report: { kind: 'allBanks' }, period: { kind: 'month', month: { key: '2025-04' } } },
      'Bank book',
      'ABC',
    ],
    [
      'BalanceSheet_as-on-15-09-2025_ABC.pdf',
      { report: { kind: 'balanceSheet' }, period: { kind: 'asOn', date: '2025-09-15' } },
      'Balance sheet',
      'ABC',
    ],
    [
      'Ledger-101-DONATIONS-GENERAL_FY2025-26_ABC.pdf',
      { report: { kind: 'ledger', code: 101, nameEn: 'DONATIONS – GENERAL' }, period: year },
      'x',
      'ABC',
    ],
    // A name of symbols only leaves the code alone.
    [
      'Ledger-101_FY2025-26_ABC.pdf',
      { report: { kind: 'ledger', code: 101, nameEn: '** & //' }, period: year },
      'x',
      'ABC',
    ],
    // Gujarati gives no slug; accents are dropped; the slug is cut to 30 and never ends in a dash.
    [
      'Ledger-7_Jan-2026_SST.pdf',
      {
        report: { kind: 'ledger', code: 7, nameEn: 'દાન' },
        period: { kind: 'month', month: { key: '2026-01' } },
      },
      'x',
      'SST',
    ],
    [
      'Ledger-9-Cafe-Seva-fund-of-the-trustee_FY2025-26_ABC.pdf',
      { report: { kind: 'ledger', code: 9, nameEn: 'Café Seva fund of the trustee trust' }, period: year },
      'x',
      'ABC',
    ],
    [
      'BankBook-301_01-04-2025_to_15-05-2025_ABC.pdf',
      {
        report: { kind: 'bankBook', code: 301 },
        period: { kind: 'range', from: '2025-04-01', to: '2025-05-15' },
      },
      'x',
      'ABC',
    ],
    ['BankBook_FY2025-26.pdf', { report: { kind: 'bankBook' }, period: year }, 'x', '***'],
    [
      'TrialBalance_as-on-31-03-2026_VAHRO.pdf',
      { report: { kind: 'trialBalance' }, period: { kind: 'asOn', date: '2026-03-31' } },
      'x',
      'VAHRO',
    ],
    ['Access-logs_ABC.pdf', undefined, 'Access logs', 'ABC'],
    ['Report_ABC.pdf', undefined, '– ★ –', 'ABC'],
  ])('%s', (expected, file, title, shortName) => {
    expect(reportFileName({ title, file }, shortName)).toBe(expected);
  });

  it('makes slugs of plain letters and digits', () => {
    expect(slug('  --Ünïcödé  namé-- ')).toBe('Unicode-name');
    expect(slug('શ્રી સેવા')).toBe('');
    expect(slug('abc def ghi', 4)).toBe('abc');
  });

  it('titles the document with the period in words', () => {
    const t = catalogue.en;
    const title = (file: FileDescriptor) => documentTitle({ title: 'Balance sheet', period: '', file }, t);
    expect(title({ report: { kind: 'balanceSheet' }, period: { kind: 'asOn', date: '2025-09-15' } })).toBe(
      'Balance sheet – as on 15-09-2025',
    );
    expect(title({ report: { kind: 'dayBook' }, period: { kind: 'month', month: { key: '2025-04' } } })).toBe(
      'Balance sheet – April 2025',
    );
    expect(title({ report: { kind: 'dayBook' }, period: year })).toBe(
      'Balance sheet – Financial year 2025-26',
    );
    expect(documentTitle({ title: 'Access logs', period: '01-04-2025 – 02-04-2025' }, t)).toBe(
      'Access logs – 01-04-2025 – 02-04-2025',
    );
  });
});

describe('paths of saved PDFs', () => {
  it.each([
    ['/home/asha/Documents', 'a.pdf', '/', '/home/asha/Documents/a.pdf'],
    ['/home/asha/', 'a.pdf', '/', '/home/asha/a.pdf'],
    ['/', 'a.pdf', '/', '/a.pdf'],
    ['D:/Reports', 'a.pdf', '\\', 'D:\\Reports\\a.pdf'],
    ['D:\\', 'a.pdf', '\\', 'D:\\a.pdf'],
  ])('%s + %s with %s', (folder, name, separator, expected) => {
    expect(joinPath(folder, name, separator)).toBe(expected);
  });

  it.each([
    ['D:\\Reports\\x', '\\', 'D:\\Reports\\x.pdf', 'D:\\Reports'],
    ['C:\\x.PDF', '\\', 'C:\\x.PDF', 'C:\\'],
    ['/home/asha/pdf/Report', '/', '/home/asha/pdf/Report.pdf', '/home/asha/pdf'],
    ['/x.pdf', '/', '/x.pdf', '/'],
    ['report.pdf.txt', '/', 'report.pdf.txt.pdf', null],
  ])('%s saves %s', (chosen, separator, saved, folder) => {
    expect(withPdfExtension(chosen)).toBe(saved);
    expect(folderOf(withPdfExtension(chosen), separator)).toBe(folder);
  });
});
