import { describe, expect, it } from 'vitest';
import type { TableReport } from '../../state/report';
import { carriedValues, carryRow } from './carry';

const report: Pick<TableReport, 'columns' | 'rows' | 'carry'> = {
  columns: [
    { key: 'narr', heading: 'Narration', width: 50 },
    { key: 'in', heading: 'In', width: 20, right: true, summed: true },
    { key: 'bal', heading: 'Balance', width: 15, right: true },
    { key: 'bank', heading: 'Bank', width: 15, right: true },
  ],
  rows: [
    { cells: { narr: 'Opening' }, balance: 500_00, extraBalances: { bank: 9_00 }, strong: true },
    { cells: { narr: 'a' }, sums: { in: 100_00 }, balance: 600_00 },
    { cells: { narr: '…continued' } },
    { cells: { narr: 'b' }, sums: { in: 1_234_567_50 }, balance: -1_00, extraBalances: { bank: 12_00 } },
  ],
  carry: { labelColumn: 'narr', balanceColumn: 'bal', extraBalanceColumns: ['bank'] },
};

describe('carry rows', () => {
  it('carries the sums of all rows before the break and the last balances', () => {
    const values = carriedValues(report, [
      { start: 0, end: 1 },
      { start: 1, end: 3 },
      { start: 3, end: 4 },
    ]);
    expect(values).toEqual([
      { sums: { in: 0 }, balance: 500_00, extraBalances: { bank: 9_00 } },
      // The continued piece of a split row has no balance: the row before it still counts.
      { sums: { in: 100_00 }, balance: 600_00, extraBalances: { bank: 9_00 } },
      { sums: { in: 1_234_667_50 }, balance: -1_00, extraBalances: { bank: 12_00 } },
    ]);
    expect(carryRow(report, values[2]!, 'Carried forward')).toEqual({
      cells: { narr: 'Carried forward', in: '12,34,667.50', bal: '-1', bank: '12' },
      strong: true,
    });
  });

  it('formats the balance the report asks for, and carries nothing without a carry column', () => {
    const values = { sums: {}, balance: -250_00, extraBalances: {} };
    const sided = {
      carry: { labelColumn: 'narr', balanceColumn: 'bal', formatBalance: (p: number) => `₹${-p / 100} CR` },
    };
    expect(carryRow(sided, values, 'Brought forward')?.cells).toEqual({
      narr: 'Brought forward',
      bal: '₹250 CR',
    });
    expect(carryRow({ carry: null }, values, 'Brought forward')).toBeNull();
  });
});
