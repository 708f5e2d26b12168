// The ledger's print: one row per entry with the running balance written with its side.
import type { FinancialYear } from '../../../data/types';
import { displayDate } from '../../../domain/dates';
import { formatBalance } from '../../../domain/money';
import { type TableReport, twoLineCell } from '../../../state/report';
import { fill } from '../../../text/catalogue';
import type { Ledger } from '../../ledger/ledgerRows';
import { accountName } from '../../picker/accountLabel';
import { AMOUNT, filePeriodOf, inRupees, plain, plainOrBlank, rangeAndYear, type Words } from './words';

export function ledgerReport(ledger: Ledger, year: FinancialYear, words: Words): TableReport {
  const { t, lang } = words;
  const { account, from, to } = ledger;
  const balance = (paise: number) => formatBalance(account, paise, 'debitPositive');
  return {
    kind: 'table',
    title: fill(t.ledgerTitle, { code: account.code, name: accountName(account, lang) }),
    period: rangeAndYear(t, from, to, year),
    columns: [
      { key: 'sr', heading: t.sr, width: 6 },
      { key: 'date', heading: t.date, width: 12 },
      { key: 'vno', heading: t.vno, width: 8 },
      { key: 'narr', heading: t.narr, width: 34 },
      { key: 'credit', heading: inRupees(t, t.credit), width: 13, right: true, summed: true, money: AMOUNT },
      { key: 'debit', heading: inRupees(t, t.debit), width: 13, right: true, summed: true, money: AMOUNT },
      {
        key: 'balance',
        heading: inRupees(t, t.balance),
        width: 14,
        right: true,
        money: { kind: 'balance', zeroSide: account.normalSide },
      },
    ],
    rows: [
      {
        cells: {
          date: displayDate(from),
          narr: fill(t.ledgerOpeningOn, { date: displayDate(from) }),
          balance: balance(ledger.opening),
        },
        balance: ledger.opening,
        figures: { balance: ledger.opening },
        strong: true,
      },
      ...ledger.rows.map((row) => ({
        cells: {
          sr: String(row.sr),
          date: displayDate(row.date),
          vno: String(row.voucherNo),
          narr: twoLineCell(row.narration, row.second),
          credit: plainOrBlank(row.credit),
          debit: plainOrBlank(row.debit),
          balance: balance(row.balance),
        },
        sums: { credit: row.credit, debit: row.debit },
        balance: row.balance,
        figures: { credit: row.credit, debit: row.debit, balance: row.balance },
      })),
    ],
    carry: { labelColumn: 'narr', balanceColumn: 'balance', formatBalance: balance },
    totals: [
      {
        cells: {
          narr: t.total,
          credit: plain(ledger.totalCredit),
          debit: plain(ledger.totalDebit),
          balance: balance(ledger.closing),
        },
        figures: { credit: ledger.totalCredit, debit: ledger.totalDebit, balance: ledger.closing },
        strong: true,
      },
      {
        cells: { narr: fill(t.ledgerClosingOn, { date: displayDate(to) }), balance: balance(ledger.closing) },
        figures: { balance: ledger.closing },
        strong: true,
      },
    ],
    hasData: ledger.rows.length > 0 || ledger.opening !== 0,
    file: {
      report: { kind: 'ledger', code: account.code, nameEn: account.nameEn },
      period: filePeriodOf(from, to, year),
    },
  };
}
