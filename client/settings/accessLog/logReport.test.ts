// The printed access log on the report model: its columns, rows oldest first, the dates it covers
// and the names the file and the PDF go by.
import { describe, expect, it } from 'vitest';
import { documentTitle, reportFileName } from '../../books/print/fileName';
import type { LogEntry } from '../../data/ops/history';
import { reportHasData } from '../../state/report';
import { catalogue } from '../../text/catalogue';
import { accessLogReport } from './logReport';
import type { LogTextContext } from './logText';

const ctx: LogTextContext = { t: catalogue.en, englishOnly: true, userNames: new Map([[2, 'Mira Shah']]) };

const entry = (id: number, at: string, fields: Partial<LogEntry>): LogEntry => ({
  id,
  at,
  userName: 'Asha Patel',
  action: 'backup',
  entity: 'database',
  entityId: null,
  oldJson: null,
  newJson: null,
  source: 'books',
  ...fields,
});

/** Oldest first, as the print reads them: a backup, Mira's wrong PIN on the PC, a changed voucher. */
const entries = [
  entry(4, '2025-06-13T09:00:00', { newJson: JSON.stringify({ path: '/media/usb/copy.db' }) }),
  entry(9, '2025-06-14T10:30:00', {
    userName: null,
    action: 'login_failed',
    entity: 'user',
    entityId: '2',
    source: 'system',
  }),
  entry(5, '2025-06-20T17:45:10', {
    action: 'update',
    entity: 'voucher',
    entityId: '31',
    oldJson: JSON.stringify({ voucher_no: 12, amount_paise: 50000 }),
    newJson: JSON.stringify({ voucher_no: 12, amount_paise: 60050 }),
  }),
];

describe('the printed access log', () => {
  it('is a table of When, Who, What and Details, one row per entry in the order given, without carry rows or totals', () => {
    const report = accessLogReport(entries, {}, ctx, '2025-06-22');
    expect(report.title).toBe('Access logs');
    expect(report.columns.map((c) => [c.heading, c.width, c.right ?? false, c.summed ?? false])).toEqual([
      ['When', 16, false, false],
      ['Who', 14, false, false],
      ['What', 26, false, false],
      ['Details', 44, false, false],
    ]);
    expect(report.rows.map((r) => [r.cells.when, r.cells.who, r.cells.what, r.cells.details])).toEqual([
      ['13-06-2025 09:00', 'Asha Patel', 'Data: backed up', 'File: /media/usb/copy.db'],
      ['14-06-2025 10:30', '–', 'User Mira Shah: wrong PIN', ''],
      ['20-06-2025 17:45', 'Asha Patel', 'Voucher 12: changed', 'Amount: ₹500 → ₹600.50'],
    ]);
    expect(report.rows.some((r) => r.strong || r.struck || r.sums)).toBe(false);
    expect([report.carry, report.totals]).toEqual([null, []]);
    expect(reportHasData(report)).toBe(true);
  });

  it.each([
    [
      'the filter’s dates',
      { from: '2025-06-01', to: '2025-06-30' },
      '01-06-2025 – 30-06-2025',
      ['2025-06-01', '2025-06-30'],
    ],
    ['the oldest and newest entry without them', {}, '13-06-2025 – 20-06-2025', ['2025-06-13', '2025-06-20']],
    [
      'a filter’s From with the newest entry',
      { from: '2025-06-10', to: null },
      '10-06-2025 – 20-06-2025',
      ['2025-06-10', '2025-06-20'],
    ],
  ])('covers %s', (_, filter, period, [from, to]) => {
    const report = accessLogReport(entries, filter, ctx, '2025-06-22');
    expect(report.period).toBe(period);
    expect(report.file).toEqual({ report: { kind: 'history' }, period: { kind: 'range', from, to } });
  });

  it('is named AccessLogs with its dates and the organisation, and says its dates in words inside the PDF', () => {
    const report = accessLogReport(entries, { from: '2025-06-01', to: '2025-06-30' }, ctx, '2025-06-22');
    expect(reportFileName(report, 'ABC')).toBe('AccessLogs_01-06-2025_to_30-06-2025_ABC.pdf');
    // This PC as the source: no organisation, so the program's own short name.
    expect(reportFileName(report, 'VAHRO')).toBe('AccessLogs_01-06-2025_to_30-06-2025_VAHRO.pdf');
    expect(documentTitle(report, catalogue.en)).toBe('Access logs – 01-06-2025 to 30-06-2025');
  });

  it('has no data without entries, and names today, so printing says there is nothing for today', () => {
    const report = accessLogReport([], {}, ctx, '2025-06-22');
    expect(report.period).toBe('22-06-2025 – 22-06-2025');
    expect(report.rows).toEqual([]);
    expect(reportHasData(report)).toBe(false);
  });
});
