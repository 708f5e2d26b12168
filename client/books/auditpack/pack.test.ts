import { describe, expect, it } from 'vitest';
import { balancesOf } from '../../data/balances';
import { chart, rupees, voucher } from '../../data/books.fixture';
import type { YearBooks } from '../../data/types';
import type { SheetReport } from '../../state/report';
import { yearFromLabel } from '../../domain/years';
import { catalogue } from '../../text/catalogue';
import { accessLogReport } from '../../settings/accessLog/logReport';
import { reportFileName } from '../print/fileName';
import { cancelledVouchersReport } from '../print/reports/cancelled';
import { manifestText } from './manifest';
import { packEntries, packFolderName, volumesOf } from './packPlan';

const year = yearFromLabel('2025-26');
const words = { lang: 'en' as const, t: catalogue.en };
const books: YearBooks = {
  accounts: chart.map((a) => (a.code === 101 ? { ...a, nameEn: 'Donations (general)' } : a)),
  openings: new Map([
    [1999, rupees(5000)],
    [505, rupees(5000)],
    [351, rupees(0)],
  ]),
  vouchers: [
    voucher(1, '2025-04-05', 1999, 101, rupees(1000), { type: 'receipt' }),
    voucher(2, '2025-04-20', 301, 1999, rupees(2000), { type: 'payment' }),
    // Only a cancelled voucher touches 202 and 302: neither gets a ledger or a book.
    {
      ...voucher(3, '2025-05-03', 202, 302, rupees(99), { void: true }),
      voidedAt: '2025-05-04T09:15:00',
      voidedBy: 'Asha',
    },
  ],
};

describe('the audit pack', () => {
  it('holds the books, the ledgers of accounts with entries or a balance, the statements and the cancelled vouchers', async () => {
    const input = {
      // 101 is moved from its usual line (donations) to grants.
      scheduleMap: new Map([[101, 'grants' as const]]),
      trust: { name: 'Shree Seva Trust', regNo: 'E/1234/Surat' },
      books,
      balances: balancesOf(books.accounts, books.openings, books.vouchers),
      year,
      words,
      hideZero: true,
      today: '2026-06-30',
      shortName: 'Seva Trust',
    };
    const entries = packEntries(input);
    expect(entries.map((e) => e.name)).toEqual([
      'DayBook_FY2025-26_Seva-Trust',
      'CashBook_FY2025-26_Seva-Trust',
      'BankBook-301_FY2025-26_Seva-Trust',
      'Ledger-101-Donations-general_FY2025-26_Seva-Trust',
      'Ledger-301-Account-301_FY2025-26_Seva-Trust',
      'Ledger-505-Account-505_FY2025-26_Seva-Trust',
      'Ledger-1999-Account-1999_FY2025-26_Seva-Trust',
      'TrialBalance_as-on-31-03-2026_Seva-Trust',
      'IncomeExpenditure_FY2025-26_Seva-Trust',
      'BalanceSheet_as-on-31-03-2026_Seva-Trust',
      'ScheduleVIII_as-on-31-03-2026_Seva-Trust',
      'ScheduleIX_FY2025-26_Seva-Trust',
      'ReceiptsPayments_FY2025-26_Seva-Trust',
      'CancelledVouchers_FY2025-26_Seva-Trust',
    ]);
    // Each name is the one its report's print would propose.
    for (const entry of entries)
      expect(`${entry.name}.pdf`).toBe(reportFileName(await entry.build(), 'Seva Trust'));
    // The trust statements stand on the organisation's own lines and are headed and signed for it.
    const sheet = async (name: string) =>
      (await entries.find((e) => e.name.startsWith(name))!.build()) as SheetReport;
    const s8 = await sheet('ScheduleVIII');
    expect(s8.period).toBe('Registration No. E/1234/Surat · as on 31-03-2026');
    expect(s8.signature?.right).toEqual(['For Shree Seva Trust', 'Trustee']);
    expect((await sheet('ScheduleIX')).right.rows).toEqual([
      { kind: 'group', label: 'Grants' },
      { kind: 'item', code: '101', name: 'Donations (general)', amount: rupees(1000) },
    ]);
    expect((await sheet('ReceiptsPayments')).left.total).toBe(rupees(6000));
    // With the access log, it comes last, named for the year's days as its print is.
    const log = accessLogReport(
      [],
      { from: year.start, to: year.end },
      { t: catalogue.en, englishOnly: true, userNames: new Map() },
    );
    const withLog = packEntries({ ...input, accessLog: () => Promise.resolve(log) });
    expect(withLog.map((e) => e.name).slice(0, -1)).toEqual(entries.map((e) => e.name));
    expect(withLog.at(-1)?.name).toBe('AccessLogs_01-04-2025_to_31-03-2026_Seva-Trust');
    expect(`${withLog.at(-1)!.name}.pdf`).toBe(reportFileName(log, 'Seva Trust'));
    expect(packFolderName(year, 'Seva Trust', 1)).toBe('AuditPack_2025-26_Seva-Trust');
    expect(packFolderName(year, 'સેવા', 3)).toBe('AuditPack_2025-26_3');
  });

  it('lists the cancelled vouchers with why, when and by whom', () => {
    const report = cancelledVouchersReport(books, year, words);
    expect([...report.rows, ...report.totals].map((r) => Object.values(r.cells))).toEqual([
      [
        '1',
        '03-05-2025',
        '3',
        '202 · Account 202',
        '302 · Account 302',
        '99',
        '04-05-2025',
        'Asha',
        'entered twice',
      ],
      ['Total', '99'],
    ]);
    expect(report.columns.reduce((sum, c) => sum + c.width, 0)).toBe(100);
  });

  it('writes a manifest that sha256sum reads, every other line a comment', () => {
    const text = manifestText(
      {
        orgName: 'Shree Seva Trust',
        year: { ...year, status: 'closed', closedAt: '2026-04-20T11:00:00' },
        madeAt: '2026-05-02T10:04:59',
        madeBy: 'Asha Patel',
        accessLog: 'leftOut',
        files: [
          { name: 'DayBook_FY2025-26_ABC.pdf', size: 123456, sha256: 'a'.repeat(64) },
          { name: 'DayBook_FY2025-26_ABC.csv', size: 789, sha256: 'b'.repeat(64) },
        ],
      },
      catalogue.en,
    );
    expect(text.split('\n')).toEqual([
      '# Audit pack of Shree Seva Trust',
      '# Financial year 2025-26: 01-04-2025 to 31-03-2026',
      '# The year is closed (closed on 20-04-2026).',
      '# Made on 02-05-2026 at 10:04:59 by Asha Patel',
      '# The access log is left out: only an admin of this organisation may include it.',
      '# 2 files, each listed with its size in bytes; the lines at the end give their SHA-256 checksums (check them with: sha256sum -c MANIFEST.txt).',
      '#',
      '# 123456  DayBook_FY2025-26_ABC.pdf',
      '#    789  DayBook_FY2025-26_ABC.csv',
      '#',
      `${'a'.repeat(64)}  DayBook_FY2025-26_ABC.pdf`,
      `${'b'.repeat(64)}  DayBook_FY2025-26_ABC.csv`,
      '',
    ]);
  });
});

describe('volumes of a long report', () => {
  it('keeps a report of up to 500 pages in one PDF, and numbers the volumes of a longer one by their pages', () => {
    expect(volumesOf('DayBook_FY2025-26_ABC', 500)).toEqual([
      { name: 'DayBook_FY2025-26_ABC.pdf', from: 0, to: 500 },
    ]);
    expect(volumesOf('DayBook_FY2025-26_W2', 1201)).toEqual([
      { name: 'DayBook_FY2025-26_W2_pages-0001-0500.pdf', from: 0, to: 500 },
      { name: 'DayBook_FY2025-26_W2_pages-0501-1000.pdf', from: 500, to: 1000 },
      { name: 'DayBook_FY2025-26_W2_pages-1001-1201.pdf', from: 1000, to: 1201 },
    ]);
  });
});
