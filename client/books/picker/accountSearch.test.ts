import { describe, expect, it } from 'vitest';
import { account, voucher } from '../../data/books.fixture';
import { frequentAccounts, looksLikeCash, offeredAccounts, searchAccounts } from './accountSearch';

const accounts = [
  account(1999, 'cash', { nameEn: 'Cash in hand', nameGu: 'રોકડ સિલક' }),
  account(101, 'income', { nameEn: 'Donations', nameGu: 'દાન' }),
  account(102, 'income', { nameEn: 'Bank interest', nameGu: 'બેંક વ્યાજ' }),
  account(110, 'income', { nameEn: 'Rent received', nameGu: 'ભાડું' }),
  account(111, 'income', { nameEn: 'Other income', nameGu: 'અન્ય આવક' }),
  account(120, 'income', { nameEn: 'Cow shelter grant', nameGu: 'ગૌશાળા ગ્રાન્ટ' }),
  account(130, 'income', { nameEn: 'Sale of scrap', nameGu: 'ભંગાર વેચાણ' }),
  account(140, 'income', { nameEn: 'Membership fees', nameGu: 'સભ્ય ફી' }),
  account(150, 'income', { nameEn: 'Festival collection', nameGu: 'ઉત્સવ ફાળો' }),
  account(11, 'expense', { nameEn: 'Old code', nameGu: 'જૂનો' }),
  account(201, 'expense', { nameEn: 'Salaries', nameGu: 'પગાર' }),
  account(301, 'bank', { nameEn: 'Bank of Baroda', nameGu: 'બેંક ઓફ બરોડા' }),
  account(1, 'expense', { nameEn: 'Stale', nameGu: 'જૂનું', active: false }),
  account(210, 'expense', { nameEn: 'Cash shortage', nameGu: 'રોકડ ઘટ', active: false }),
];

describe('account search', () => {
  const inVoucher = offeredAccounts(accounts, { excludeCash: true });

  it('offers active accounts by code, without cash when asked', () => {
    expect(inVoucher.map((a) => a.code)).toEqual([11, 101, 102, 110, 111, 120, 130, 140, 150, 201, 301]);
    expect(offeredAccounts(accounts, { includeInactive: true }).map((a) => a.code)).toContain(1);
  });

  it.each([
    ['1', [11, 101, 102, 110, 111, 120, 130]],
    ['11', [11, 110, 111]],
    ['110', [110]],
    ['bank', [102, 301]],
    ['BANK', [102, 301]],
    ['  inc ', [111]],
    ['બેંક', [102, 301]],
    ['વ્યાજ', [102]],
    ['zzz', []],
    ['   ', []],
  ])('%j finds %j', (typed, codes) => {
    expect(searchAccounts(inVoucher, typed).map((a) => a.code)).toEqual(codes);
  });

  it('keeps every match for a list that opens on focus', () => {
    expect(searchAccounts(inVoucher, '1', Infinity)).toHaveLength(9);
  });

  it('finds nothing for the exact code of an inactive account', () => {
    expect(searchAccounts(inVoucher, '210')).toEqual([]);
  });
});

describe('looksLikeCash', () => {
  it.each([
    ['cas', true],
    ['Cash', true],
    ['cash book', true],
    ['રોકડ', true],
    ['રોકડ રકમ', true],
    ['19', false],
    ['199', true],
    ['1999', true],
    ['19990', false],
    ['c', false],
    ['ca', true],
    ['bank', false],
  ])('%j: %s', (typed, expected) => {
    expect(looksLikeCash(typed, accounts)).toBe(expected);
  });

  it('is never true without a cash account', () => {
    expect(looksLikeCash('cash', accounts.slice(1))).toBe(false);
  });
});

describe('frequentAccounts', () => {
  it('counts lines of counted vouchers, leaves out cash and inactive accounts, keeps seven', () => {
    const vouchers = [
      ...[101, 101, 101, 201, 201, 210, 210, 210, 210].map((code, i) =>
        voucher(i + 1, '2025-04-01', 1999, code, 1),
      ),
      voucher(20, '2025-04-02', 102, 1999, 1, { void: true }),
      voucher(21, '2025-04-02', 102, 1999, 1, { void: true }),
      ...[110, 111, 120, 130, 140, 150].map((code, i) => voucher(30 + i, '2025-04-03', code, 1999, 1)),
    ];
    expect(frequentAccounts(accounts, vouchers)).toEqual([101, 201, 110, 111, 120, 130, 140]);
  });
});
