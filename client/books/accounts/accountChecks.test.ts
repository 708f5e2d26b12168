// Deactivating and deleting an account: the closing that counts and the verdicts in their order.
import { describe, expect, it } from 'vitest';
import { account } from '../../data/books.fixture';
import type { AccountUsage, YearFigure } from '../../data/ops/accounts';
import { closingThatCounts, deactivateFirstCheck, deleteVerdict } from './accountChecks';

const year = (label: string, status: 'open' | 'closed', closing: number): YearFigure => ({
  yearId: Number(label.slice(0, 4)),
  label,
  start: `${label.slice(0, 4)}-04-01`,
  status,
  closing,
});

describe('the closing that counts', () => {
  it.each([
    ['the newest open year with a balance', [year('2024-25', 'open', 300), year('2025-26', 'open', 0)], 300],
    ['open years before closed ones', [year('2025-26', 'closed', 900), year('2024-25', 'open', 0)], 0],
    [
      'the latest year when none is open',
      [year('2023-24', 'closed', 100), year('2024-25', 'closed', -50)],
      -50,
    ],
    ['no years', [], 0],
  ] as const)('%s', (_, figures, closing) => {
    expect(closingThatCounts(figures)).toBe(closing);
  });
});

describe('deactivating', () => {
  it.each([
    ['without the right', account(430, 'debtors'), false, 0, { kind: 'notAllowed' }],
    ['cash in hand', account(1999, 'cash'), true, 0, { kind: 'system' }],
    ['the general fund', account(505, 'capital'), true, 0, { kind: 'system' }],
    ['a balance of ₹200', account(430, 'debtors'), true, 20_000, { kind: 'hasBalance', closing: 20_000 }],
    ['a settled account', account(430, 'debtors'), true, 0, { kind: 'ok' }],
  ] as const)('%s', (_, acc, may, closing, verdict) => {
    expect(deactivateFirstCheck(acc, may, closing)).toEqual(verdict);
  });
});

describe('deleting', () => {
  const unused: AccountUsage = { entries: 0, years: [], openings: [] };
  const used: AccountUsage = { entries: 3, years: ['2024-25', '2025-26'], openings: [] };
  it.each([
    ['without the right', account(1999, 'cash'), false, unused, 0, { kind: 'role' }],
    ['a system account', account(505, 'capital'), true, used, 500, { kind: 'system' }],
    [
      'used, settled and active',
      account(201, 'expense'),
      true,
      used,
      0,
      { kind: 'used', entries: 3, years: ['2024-25', '2025-26'], active: true },
    ],
    [
      'used, settled and inactive',
      account(201, 'expense', { active: false }),
      true,
      used,
      0,
      { kind: 'used', entries: 3, years: ['2024-25', '2025-26'], active: false },
    ],
    [
      'used with a balance',
      account(201, 'expense'),
      true,
      used,
      700,
      { kind: 'usedBalance', entries: 3, years: ['2024-25', '2025-26'], closing: 700 },
    ],
    [
      'an opening, the oldest named',
      account(430, 'debtors'),
      true,
      {
        ...unused,
        openings: [
          { year: '2024-25', amount: -200 },
          { year: '2025-26', amount: 100 },
        ],
      },
      0,
      { kind: 'opening', year: '2024-25', amount: -200 },
    ],
    ['never used', account(430, 'debtors'), true, unused, 0, { kind: 'deletable' }],
  ] as const)('%s', (_, acc, may, usage, closing, verdict) => {
    expect(deleteVerdict(acc, may, { usage: usage as AccountUsage, closing })).toEqual(verdict);
  });
});
