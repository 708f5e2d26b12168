import { describe, expect, it } from 'vitest';
import { balancesOf } from '../../../data/balances';
import { chart, rupees, voucher } from '../../../data/books.fixture';
import { SCHEDULE_HEADINGS } from '../../../data/scheduleLines';
import type { YearBooks } from '../../../data/types';
import { yearFromLabel } from '../../../domain/years';
import { reportHasData, type SheetSide } from '../../../state/report';
import { catalogue, isTextKey } from '../../../text/catalogue';
import { lineText, scheduleLabelKey } from '../../scheduleLines/lineText';
import { scheduleStatements } from '../../statements/scheduleRows';
import { reportFileName } from '../fileName';
import { receiptsPaymentsReport, scheduleIXReport, scheduleVIIIReport } from './schedules';

const year = yearFromLabel('2025-26');
const t = catalogue.en;
const words = { lang: 'en' as const, t };
const trust = { name: 'Shri Seva Trust', regNo: 'E/1234/Surat' };

/** Cash and the fund at 5,000; donations of 1,500, an expense of 300 from the bank, an FD made, a deposit. */
const books: YearBooks = {
  accounts: chart,
  openings: new Map([
    [1999, rupees(5000)],
    [505, rupees(5000)],
  ]),
  vouchers: [
    voucher(1, '2025-04-05', 1999, 101, rupees(1500), { type: 'receipt' }),
    voucher(2, '2025-04-20', 301, 1999, rupees(2000)),
    voucher(3, '2025-05-10', 201, 301, rupees(300), { mode: 'bank' }),
    voucher(4, '2025-06-01', 351, 301, rupees(1000), { mode: 'bank' }),
  ],
};

function rows(b: YearBooks, hideZero: boolean, map = new Map()) {
  return scheduleStatements(b, balancesOf(b.accounts, b.openings, b.vouchers), map, hideZero, 'en', t);
}

/** A side as lines of text: headings as they are, lines set in with "> ", items as code, name and amount. */
const text = (side: SheetSide) =>
  side.rows.map((r) =>
    r.kind === 'group' ? `${r.sub ? '> ' : ''}${r.label}` : `${r.code} ${r.name} ${r.amount / 100}`.trim(),
  );

describe('the schedules on screen and paper', () => {
  it('names every heading and line from the catalogue', () => {
    const ids = SCHEDULE_HEADINGS.flatMap((h) => [h.id, ...h.lines]);
    expect(ids.filter((id) => !isTextKey(scheduleLabelKey(id)))).toEqual([]);
    expect(lineText(t, 'loansFromTrustees')).toBe('Loans (secured or unsecured) – From trustees');
    expect(lineText(t, 'corpus')).toBe('Trust funds or corpus');
  });

  it('lays Schedule VIII and IX out on their lines, 505 with the surplus, and prints them for the trust', () => {
    const s = rows(books, true);
    expect(text(s.s8.left)).toEqual([
      'Income and expenditure account',
      '505 Balance as per last balance sheet 5000',
      'Add: surplus as per income and expenditure account 1200',
    ]);
    expect(text(s.s8.right)).toEqual([
      'Investments',
      '351 Account 351 1000',
      'Cash and bank balances',
      '> In savings accounts',
      '301 Account 301 700',
      '> With the manager',
      '1999 Cash in hand 4500',
    ]);
    expect([s.s8.left.total, s.s8.right.total, s.s8.difference]).toEqual([rupees(6200), rupees(6200), 0]);
    expect(text(s.s9.left)).toEqual([
      'Establishment expenses',
      '201 Account 201 300',
      'Surplus carried over to the balance sheet 1200',
    ]);
    expect(text(s.s9.right)).toEqual(['Donations in cash or kind', '101 Account 101 1500']);

    const s8 = scheduleVIIIReport(s, year, '2025-09-15', trust, words);
    expect(s8.title).toBe('Schedule VIII – Balance sheet');
    expect(s8.period).toBe('Registration No. E/1234/Surat · as on 15-09-2025');
    expect(s8.signature).toEqual({
      left: ['As per our report of even date', 'Auditor'],
      right: ['For Shri Seva Trust', 'Trustee'],
    });
    expect(s8.banner).toBeUndefined();
    expect(reportFileName(s8, 'ABC')).toBe('ScheduleVIII_as-on-15-09-2025_ABC.pdf');
    const s9 = scheduleIXReport(s, year, { ...trust, regNo: ' ' }, words);
    expect(s9.period).toBe('Financial year 2025-26');
    expect(scheduleIXReport(s, year, trust, words).period).toBe(
      'Registration No. E/1234/Surat · Financial year 2025-26',
    );
    expect(reportFileName(s9, 'ABC')).toBe('ScheduleIX_FY2025-26_ABC.pdf');
  });

  it('lists every heading while zero balances are shown, and a deficit less on 505', () => {
    const loss: YearBooks = {
      ...books,
      vouchers: [
        ...books.vouchers,
        voucher(5, '2025-07-01', 202, 1999, rupees(2000)),
        voucher(6, '2025-07-02', 505, 1999, rupees(100)),
      ],
    };
    const s = rows(loss, false);
    const headings = (side: 'fundsAndLiabilities' | 'propertyAndAssets' | 'expenditure' | 'income') =>
      SCHEDULE_HEADINGS.filter((h) => h.side === side).map((h) => t[scheduleLabelKey(h.id)]);
    const groupsOf = (side: SheetSide) =>
      side.rows.flatMap((r) => (r.kind === 'group' && !r.sub ? [r.label] : []));
    expect(groupsOf(s.s8.left)).toEqual(headings('fundsAndLiabilities'));
    expect(groupsOf(s.s8.right)).toEqual(headings('propertyAndAssets'));
    expect(groupsOf(s.s9.left)).toEqual(headings('expenditure'));
    expect(groupsOf(s.s9.right)).toEqual(headings('income'));
    // Income 1,500 less expenses 2,300: a deficit of 800; 505 moved by its own entry of 100.
    expect(text(s.s8.left).slice(-4)).toEqual([
      'Income and expenditure account',
      '505 Balance as per last balance sheet 5000',
      'Adjustments during the year -100',
      'Less: deficit as per income and expenditure account 800',
    ]);
    expect(text(s.s9.right).at(-1)).toBe('Deficit carried over to the balance sheet 800');
    expect(s.s9.left.total).toBe(s.s9.right.total);
  });

  it('prints receipts and payments between the opening and closing balances', () => {
    const s = rows(books, true);
    expect(text(s.rp.left)).toEqual([
      'Opening balances',
      '1999 Cash in hand 5000',
      'During the year',
      '101 Account 101 1500',
    ]);
    expect(text(s.rp.right)).toEqual([
      'During the year',
      '201 Account 201 300',
      '351 Account 351 1000',
      'Closing balances',
      '1999 Cash in hand 4500',
      '301 Account 301 700',
    ]);
    expect([s.rp.left.total, s.rp.right.total]).toEqual([rupees(6500), rupees(6500)]);
    const rp = receiptsPaymentsReport(s, year, trust, words);
    expect(rp.title).toBe('Receipts and payments account');
    expect(reportFileName(rp, 'ABC')).toBe('ReceiptsPayments_FY2025-26_ABC.pdf');
    expect(reportHasData(rp)).toBe(true);
    // New books without a balance or an entry have nothing to print.
    const empty = rows({ ...books, openings: new Map(), vouchers: [] }, true);
    expect(reportHasData(receiptsPaymentsReport(empty, year, trust, words))).toBe(false);
    expect(reportHasData(scheduleVIIIReport(empty, year, '2025-09-15', trust, words))).toBe(false);
  });
});
