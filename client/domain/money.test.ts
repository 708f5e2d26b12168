import { describe, expect, it } from 'vitest';
import { MAX_AMOUNT, amountEditText, formatAmount, formatBalance, parseAmount } from './money';

describe('parseAmount', () => {
  it.each([
    ['1,23,456.7', 12345670],
    ['1,0,0', 10000],
    ['  1500  ', 150000],
    ['12.', 1200],
    ['.5', 50],
    ['.05', 5],
    ['0', 0],
    ['00000000001', 100],
    ['9999999999.99', MAX_AMOUNT],
    ['.', 'invalid'],
    ['-5', 'invalid'],
    ['₹5', 'invalid'],
    ['1.2.3', 'invalid'],
    ['1 000', 'invalid'],
    ['12a', 'invalid'],
    ['', 'empty'],
    ['  ,, ', 'empty'],
    ['1.234', 'tooManyDecimals'],
    ['12345678901', 'tooLarge'],
    ['10000000000', 'tooLarge'],
  ])('%j gives %j', (typed, expected) => {
    expect(parseAmount(typed)).toBe(expected);
  });
});

describe('formatAmount', () => {
  it.each([
    [0, '₹0'],
    [5, '₹0.05'],
    [100, '₹1'],
    [150050, '₹1,500.50'],
    [123456, '₹1,234.56'],
    [12345600, '₹1,23,456'],
    [123456700, '₹12,34,567'],
    [MAX_AMOUNT, '₹9,99,99,99,999.99'],
    [-250050, '-₹2,500.50'],
    [Number.MAX_SAFE_INTEGER, '₹9,00,71,99,25,47,409.91'],
  ])('%d paise shows %s', (paise, text) => {
    expect(formatAmount(paise)).toBe(text);
  });

  it('leaves the symbol out on request', () => {
    expect(formatAmount(-123456700, { symbol: false })).toBe('-12,34,567');
  });

  it.each([12.5, Number.MAX_SAFE_INTEGER + 1, NaN, Infinity])('refuses %s as paise', (value) => {
    expect(() => formatAmount(value)).toThrow(`not an integer paise amount: ${value}`);
  });
});

describe('formatBalance', () => {
  const income = { normalSide: 'CR' as const };
  const bank = { normalSide: 'DR' as const };
  it.each([
    [income, 0, 'normalSide', '₹0 CR'],
    [bank, 0, 'debitPositive', '₹0 DR'],
    [income, 120000, 'normalSide', '₹1,200 CR'],
    [income, -120000, 'normalSide', '₹1,200 DR'],
    [income, 120000, 'debitPositive', '₹1,200 DR'],
    [bank, -5, 'normalSide', '₹0.05 CR'],
    [bank, -5, 'debitPositive', '₹0.05 CR'],
  ] as const)('%j %d %s shows %s', (account, amount, convention, text) => {
    expect(formatBalance(account, amount, convention)).toBe(text);
  });
});

describe('amount edit text', () => {
  it.each([
    [150000, '1500'],
    [150050, '1500.50'],
    [5, '0.05'],
    [0, '0'],
  ])('%d paise edits as %s', (paise, text) => {
    expect(amountEditText(paise)).toBe(text);
    expect(parseAmount(text)).toBe(paise);
  });
});
