// The list of the year's cancelled vouchers with why, when and by whom each was cancelled: the one
// report where cancelled vouchers appear, for the auditor.
import type { FinancialYear, YearBooks } from '../../../data/types';
import { displayDate } from '../../../domain/dates';
import type { TableReport } from '../../../state/report';
import { creditCodes, debitCodes } from '../../daybook/dayBookRows';
import { accountLabel } from '../../picker/accountLabel';
import { AMOUNT, inRupees, plain, rangeAndYear, type Words } from './words';

export function cancelledVouchersReport(books: YearBooks, year: FinancialYear, words: Words): TableReport {
  const { t, lang } = words;
  const byCode = new Map(books.accounts.map((a) => [a.code, a]));
  const label = (code: number) => accountLabel(code, byCode.get(code), lang);
  const cancelled = books.vouchers
    .filter((v) => v.void)
    .sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : a.no - b.no));
  let total = 0;
  const rows = cancelled.map((v, i) => {
    const amount = v.lines.reduce((sum, l) => sum + l.debit, 0);
    total += amount;
    return {
      cells: {
        sr: String(i + 1),
        date: displayDate(v.date),
        vno: String(v.no),
        dr: debitCodes(v).map(label).join(', '),
        cr: creditCodes(v).map(label).join(', '),
        amount: plain(amount),
        on: v.voidedAt ? displayDate(v.voidedAt.slice(0, 10)) : '',
        by: v.voidedBy ?? '',
        reason: v.voidReason ?? '',
      },
      sums: { amount },
      figures: { amount },
    };
  });
  return {
    kind: 'table',
    title: t.cancelledTitle,
    period: rangeAndYear(t, year.start, year.end, year),
    columns: [
      { key: 'sr', heading: t.sr, width: 4 },
      // Wide enough for a date on one line, as the voucher number's column is for its number.
      { key: 'date', heading: t.date, width: 11 },
      { key: 'vno', heading: t.vno, width: 7 },
      { key: 'dr', heading: t.dbDebitAcc, width: 15 },
      { key: 'cr', heading: t.dbCreditAcc, width: 15 },
      { key: 'amount', heading: inRupees(t, t.amount), width: 11, right: true, summed: true, money: AMOUNT },
      { key: 'on', heading: t.cancelledOn, width: 11 },
      { key: 'by', heading: t.cancelledBy, width: 10 },
      { key: 'reason', heading: t.cancelReasonCol, width: 16 },
    ],
    rows,
    carry: { labelColumn: 'cr' },
    totals: [{ cells: { cr: t.total, amount: plain(total) }, figures: { amount: total }, strong: true }],
    file: { report: { kind: 'cancelledVouchers' }, period: { kind: 'year', label: year.label } },
  };
}
