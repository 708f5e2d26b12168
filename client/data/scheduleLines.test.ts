import { describe, expect, it } from 'vitest';
import { account } from './books.fixture';
import {
  defaultLineOf,
  linesFor,
  parseScheduleMap,
  SCHEDULE_HEADINGS,
  scheduleLineOf,
  storedChoice,
} from './scheduleLines';
import { ACCOUNT_GROUPS, type AccountGroup } from './types';

describe('the line an account stands on by default', () => {
  it.each([
    // group, code, line
    ['income', 101, 'donations'],
    ['income', 119, 'donations'],
    ['income', 121, 'grants'],
    ['income', 131, 'rent'],
    ['income', 141, 'onSecurities'],
    ['income', 145, 'onLoans'],
    ['income', 147, 'onBank'],
    ['income', 151, 'dividend'],
    ['income', 161, 'fromReserve'],
    ['income', 171, 'otherIncome'],
    // A code outside the income range, given the group by hand.
    ['income', 650, 'otherIncome'],
    ['expense', 201, 'establishment'],
    ['expense', 220, 'ratesTaxes'],
    ['expense', 221, 'repairs'],
    ['expense', 224, 'propertyDepreciation'],
    ['expense', 227, 'propertyOther'],
    ['expense', 230, 'trusteeRemuneration'],
    ['expense', 232, 'legalFees'],
    ['expense', 233, 'auditFees'],
    ['expense', 235, 'contribution'],
    ['expense', 238, 'writtenOff'],
    ['expense', 241, 'depreciation'],
    ['expense', 251, 'toReserve'],
    ['expense', 261, 'religious'],
    ['expense', 265, 'educational'],
    ['expense', 271, 'medical'],
    ['expense', 276, 'poverty'],
    ['expense', 281, 'otherObjects'],
    ['expense', 291, 'miscellaneous'],
    ['expense', 150, 'establishment'],
    ['capital', 501, 'corpus'],
    ['capital', 505, 'ieAccount'],
    ['funds', 521, 'earmarked'],
    ['loans', 551, 'loansFromTrustees'],
    ['loans', 561, 'loansFromOthers'],
    ['creditors', 571, 'forExpenses'],
    ['creditors', 581, 'forAdvances'],
    ['creditors', 586, 'forSundryCredits'],
    ['depositsReceived', 591, 'forDeposits'],
    ['fixedAssets', 451, 'immovable'],
    ['fixedAssets', 476, 'furniture'],
    ['investments', 351, 'investments'],
    ['depositsPaid', 401, 'toOthers'],
    ['depositsPaid', 411, 'scholarshipLoans'],
    ['depositsPaid', 416, 'otherLoans'],
    ['debtors', 426, 'toTrustees'],
    ['debtors', 431, 'toEmployees'],
    ['debtors', 436, 'rentDue'],
    ['debtors', 441, 'interestDue'],
    ['debtors', 446, 'otherIncomeDue'],
    ['debtors', 20, 'toOthers'],
    ['bank', 301, 'savingsAccounts'],
    ['bank', 321, 'currentAccounts'],
    ['liquid', 341, 'withManager'],
    ['cash', 1999, 'withManager'],
  ] as [AccountGroup, number, string][])('%s %i: %s', (group, code, line) => {
    const a = account(code, group);
    expect(defaultLineOf(a)).toBe(line);
    expect(linesFor(a)).toContain(line);
  });

  it('gives every group a line of its own side, and an account without a group none', () => {
    for (const group of ACCOUNT_GROUPS) expect(defaultLineOf(account(9000, group)), group).not.toBeNull();
    expect(defaultLineOf({ code: 101, group: null })).toBeNull();
    expect(linesFor({ code: 101, group: null })).toEqual([]);
  });

  it('keeps the Income and Expenditure Account for 505 alone', () => {
    expect(linesFor(account(505, 'capital'))).toEqual(['ieAccount']);
    expect(linesFor(account(501, 'capital'))).not.toContain('ieAccount');
    expect(linesFor(account(501, 'capital'))).toEqual([
      'corpus',
      'earmarked',
      'loansFromTrustees',
      'loansFromOthers',
      'forExpenses',
      'forAdvances',
      'forDeposits',
      'forSundryCredits',
    ]);
    expect(linesFor(account(201, 'expense'))).toHaveLength(
      SCHEDULE_HEADINGS.filter((h) => h.side === 'expenditure').flatMap((h) => h.lines).length,
    );
  });
});

describe('the choices kept in schedule.map', () => {
  it.each([
    ['nothing stored', null, []],
    [
      'an object of codes and lines',
      '{"101":"grants","351":"investments"}',
      [
        [101, 'grants'],
        [351, 'investments'],
      ],
    ],
    ['not JSON', '{"101":', []],
    ['an array', '["grants"]', []],
    ['JSON null', 'null', []],
    [
      'an unknown line or a code that is not a whole number',
      '{"101":"lottery","1.5":"grants","-2":"grants","0":"grants","abc":"grants","102":"rent"}',
      [[102, 'rent']],
    ],
    ['a line that is not text', '{"101":7}', []],
  ])('%s', (_name, text, entries) => {
    expect([...parseScheduleMap(text)]).toEqual(entries);
  });

  it('counts a choice only while the account may stand on it', () => {
    const map = new Map([
      [101, 'grants'],
      [201, 'grants'],
      [505, 'corpus'],
    ] as const);
    expect(scheduleLineOf(account(101, 'income'), map)).toBe('grants');
    // 201 was an income account once; as an expense it stands on its default line.
    expect(scheduleLineOf(account(201, 'expense'), map)).toBe('establishment');
    expect(scheduleLineOf(account(505, 'capital'), map)).toBe('ieAccount');
    expect(scheduleLineOf(account(102, 'income'), map)).toBe('donations');
  });

  it('stores a choice only where it differs from the default', () => {
    expect(storedChoice(account(101, 'income'), 'donations')).toBeNull();
    expect(storedChoice(account(101, 'income'), 'grants')).toBe('grants');
  });
});
