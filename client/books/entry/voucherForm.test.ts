// The voucher form's rules: the lines a form makes, every check at once, the form of a saved
// voucher, the bank chosen by "Bank", and the cancel reason.
import { describe, expect, it } from 'vitest';
import type { Account, AccountGroup, Voucher } from '../../data/types';
import { normalSideOf } from '../../data/types';
import { yearFromLabel } from '../../domain/years';
import {
  checkVoucherForm,
  type CheckContext,
  errorsAfterChange,
  formOfVoucher,
  newVoucherForm,
  noBankYet,
  numberShown,
  preferredBank,
  previewOf,
  previewOfLines,
  reasonCheck,
  sameAsStored,
  type VoucherForm,
  withBankMode,
  withType,
} from './voucherForm';

const account = (code: number, group: AccountGroup, active = true): Account => ({
  code,
  nameGu: `ખાતું ${code}`,
  nameEn: `Account ${code}`,
  narrationGu: '',
  narrationEn: '',
  group,
  normalSide: normalSideOf(group),
  active,
});

const accounts: Account[] = [
  account(101, 'income'),
  account(102, 'income', false),
  account(201, 'expense'),
  account(301, 'bank'),
  account(302, 'bank'),
  account(303, 'bank', false),
  account(351, 'investments'),
  account(505, 'capital'),
  account(1999, 'cash'),
];
const year = yearFromLabel('2025-26');
const context: CheckContext = { mayCreate: true, yearClosed: false, year, accounts };

const form = (change: Partial<VoucherForm> = {}): VoucherForm => ({
  ...newVoucherForm('receipt', year, '2025-06-10'),
  account: 101,
  amountText: '500',
  ...change,
});

const voucher = (change: Partial<Voucher>): Voucher => ({
  id: 1,
  no: 1,
  date: '2025-06-10',
  type: 'receipt',
  mode: 'cash',
  narration: '',
  void: false,
  voidReason: null,
  voidedAt: null,
  voidedBy: null,
  lines: [],
  flags: [],
  ...change,
});

describe('a valid form', () => {
  it.each([
    ['a cash receipt of ₹500 for 101', {}, 'receipt', 'cash', [1999, 101], 50_000],
    [
      'a bank payment through 301 for 201',
      { type: 'payment', mode: 'bank', bankCode: 301, account: 201 },
      'payment',
      'bank',
      [201, 301],
      50_000,
    ],
    [
      'a bank receipt',
      { mode: 'bank', bankCode: 301, amountText: '1,00,000.50' },
      'receipt',
      'bank',
      [301, 101],
      10_000_050,
    ],
    [
      'a transfer from 301 to 302 (the mode left as it was)',
      { type: 'transfer', mode: 'bank', account: 301, secondAccount: 302 },
      'transfer',
      null,
      [302, 301],
      50_000,
    ],
  ] as const)('%s saves its debit line first', (_, change, type, mode, [debit, credit], amount) => {
    const { errors, draft } = checkVoucherForm(form(change as Partial<VoucherForm>), context);
    expect(errors).toEqual({});
    expect(draft).toEqual({
      date: '2025-06-10',
      type,
      mode,
      narration: '',
      lines: [
        { accountCode: debit, debit: amount, credit: 0 },
        { accountCode: credit, debit: 0, credit: amount },
      ],
    });
  });

  it('stores the narration trimmed, and reads 5-1 as January of the year', () => {
    const { draft } = checkVoucherForm(form({ dateText: ' 5-1 ', narration: '  rent  ' }), context);
    expect(draft?.date).toBe('2026-01-05');
    expect(draft?.narration).toBe('rent');
  });
});

describe('checks', () => {
  it.each<[string, Partial<VoucherForm>, Partial<CheckContext>, object]>([
    [
      'every error at once',
      { dateText: '31-4', account: null, amountText: '' },
      { mayCreate: false },
      { form: 'notAllowed', date: 'dateInvalid', account: 'accountRequired', amount: 'amountNotPositive' },
    ],
    ['a closed year', {}, { yearClosed: true }, { form: 'yearClosed' }],
    ['a date outside the year', { dateText: '5-1-2027' }, {}, { date: 'dateOutsideYear' }],
    ['cash picked as the account', { account: 1999 }, {}, { account: 'cashNotPickable' }],
    ['an unknown account', { account: 999 }, {}, { account: 'accountUnknown' }],
    ['an inactive account', { account: 102 }, {}, { account: 'accountInactive' }],
    [
      'the bank itself as the account',
      { mode: 'bank', bankCode: 301, account: 301 },
      {},
      { account: 'sameAccounts' },
    ],
    ['no bank chosen', { mode: 'bank', bankCode: null }, {}, { bank: 'bankRequired' }],
    ['an inactive bank', { mode: 'bank', bankCode: 303 }, {}, { bank: 'bankInvalid' }],
    ['a bank that is not a bank', { mode: 'bank', bankCode: 351 }, {}, { bank: 'bankInvalid' }],
    [
      'an unknown bank with the bank as account',
      { mode: 'bank', bankCode: 309, account: 309 },
      {},
      { bank: 'bankInvalid', account: 'accountUnknown' },
    ],
    [
      'a transfer without its second account',
      { type: 'transfer' },
      {},
      { secondAccount: 'secondAccountRequired' },
    ],
    [
      'a transfer to the same account',
      { type: 'transfer', secondAccount: 101 },
      {},
      { secondAccount: 'sameAccounts' },
    ],
    [
      'a transfer to cash',
      { type: 'transfer', secondAccount: 1999 },
      {},
      { secondAccount: 'cashNotPickable' },
    ],
    ['an amount of 0', { amountText: '0' }, {}, { amount: 'amountNotPositive' }],
    ['12.345', { amountText: '12.345' }, {}, { amount: 'amountInvalid' }],
    ['-5', { amountText: '-5' }, {}, { amount: 'amountInvalid' }],
    ['1e3', { amountText: '1e3' }, {}, { amount: 'amountInvalid' }],
    ['₹ 1,00,000.50', { amountText: '₹ 1,00,000.50' }, {}, { amount: 'amountInvalid' }],
    ['more than the largest amount', { amountText: '10000000000' }, {}, { amount: 'amountInvalid' }],
  ])('%s', (_, change, ctx, errors) => {
    const outcome = checkVoucherForm(form(change), { ...context, ...ctx });
    expect(outcome.errors).toEqual(errors);
    expect(outcome.draft).toBeNull();
  });

  it('says "no bank account" only when the books have no active bank and the code is no bank', () => {
    const noBanks = accounts.filter((a) => a.group !== 'bank' || !a.active);
    expect(
      checkVoucherForm(form({ mode: 'bank', bankCode: 302 }), { ...context, accounts: noBanks }).errors,
    ).toEqual({
      bank: 'noBankAccount',
    });
    expect(
      checkVoucherForm(form({ mode: 'bank', bankCode: 303 }), { ...context, accounts: noBanks }).errors,
    ).toEqual({
      bank: 'bankInvalid',
    });
    expect(noBankYet(form({ mode: 'bank', bankCode: 302 }), noBanks)).toBe(true);
    expect(noBankYet(form({ mode: 'bank', bankCode: 302 }), accounts)).toBe(false);
  });

  it('clears the slot of a changed value and always the form slot', () => {
    const errors = {
      form: 'yearClosed',
      date: 'dateInvalid',
      bank: 'bankRequired',
      amount: 'amountInvalid',
    } as const;
    expect(errorsAfterChange(errors, { narration: 'x' })).toEqual({
      date: 'dateInvalid',
      bank: 'bankRequired',
      amount: 'amountInvalid',
    });
    expect(errorsAfterChange(errors, { mode: 'cash' })).toEqual({
      date: 'dateInvalid',
      amount: 'amountInvalid',
    });
    expect(errorsAfterChange(errors, { amountText: '1', dateText: '1-4' })).toEqual({ bank: 'bankRequired' });
  });
});

describe('the form around the values', () => {
  it('starts today moved into the year, in cash through 302', () => {
    expect(newVoucherForm('payment', year, '2026-07-01')).toMatchObject({
      type: 'payment',
      dateText: '31-03-2026',
      mode: 'cash',
      bankCode: 302,
    });
    expect(newVoucherForm('receipt', year, '2025-09-03').dateText).toBe('03-09-2025');
  });

  it('drops the second account for a receipt or payment but keeps it for a transfer', () => {
    const f = form({ type: 'transfer', secondAccount: 302 });
    expect(withType(f, 'payment')).toEqual({ type: 'payment', secondAccount: null });
    expect(withType(f, 'transfer')).toEqual({ type: 'transfer' });
  });

  it('previews the lines with the note of the mode, nothing without an amount', () => {
    expect(previewOf(form({ amountText: '' }))).toBeNull();
    expect(previewOf(form({ amountText: '12.345' }))).toBeNull();
    expect(previewOf(form({ account: null, mode: 'bank', bankCode: 301 }))).toEqual({
      lines: [
        { side: 'debit', code: 301, amount: 50_000 },
        { side: 'credit', code: null, amount: 50_000 },
      ],
      balanced: true,
      note: 'postNoteBank',
    });
    expect(previewOf(form({ type: 'transfer' }))?.note).toBe('postNoteT');
  });

  it('offers the bank used most, the lowest code on a tie, only while it is active', () => {
    const lines = (...codes: number[]) => codes.map((accountCode) => ({ accountCode, debit: 1, credit: 0 }));
    const vouchers = [
      voucher({ lines: lines(302, 101) }),
      voucher({ lines: lines(301, 101) }),
      voucher({ lines: lines(303, 303, 303) }),
      voucher({ lines: lines(302, 302), void: true }),
    ];
    expect(preferredBank(accounts, vouchers)).toBe(301);
    expect(preferredBank(accounts, [...vouchers, voucher({ lines: lines(302) })])).toBe(302);
    expect(preferredBank(accounts, [])).toBeNull();
    // Pressing Bank: the current bank when active, else the preferred, else the first active.
    expect(withBankMode(form({ bankCode: 302 }), accounts, 301)).toEqual({ mode: 'bank', bankCode: 302 });
    expect(withBankMode(form({ bankCode: 303 }), accounts, 301)).toEqual({ mode: 'bank', bankCode: 301 });
    expect(withBankMode(form({ bankCode: 303 }), accounts, null)).toEqual({ mode: 'bank', bankCode: 301 });
    const noBanks = accounts.filter((a) => a.group !== 'bank');
    expect(withBankMode(form({ bankCode: 303 }), noBanks, null)).toEqual({ mode: 'bank', bankCode: 303 });
  });

  it('shows one number above the largest loaded, cancelled ones included', () => {
    expect(numberShown([])).toBe(1);
    expect(numberShown([voucher({ no: 4 }), voucher({ no: 9, void: true }), voucher({ no: 2 })])).toBe(10);
  });
});

describe('a saved voucher in the edit form', () => {
  const line = (accountCode: number, debit: number, credit: number) => ({ accountCode, debit, credit });
  it.each<[string, Partial<Voucher>, Partial<VoucherForm>]>([
    [
      'a cash receipt',
      { lines: [line(1999, 150_050, 0), line(101, 0, 150_050)] },
      {
        type: 'receipt',
        mode: 'cash',
        bankCode: 302,
        account: 101,
        secondAccount: null,
        amountText: '1500.50',
      },
    ],
    [
      'a bank payment',
      { type: 'payment', mode: 'bank', lines: [line(201, 500, 0), line(301, 0, 500)] },
      { type: 'payment', mode: 'bank', bankCode: 301, account: 201, amountText: '5' },
    ],
    [
      'a transfer',
      { type: 'transfer', mode: null, lines: [line(302, 10_000, 0), line(351, 0, 10_000)] },
      { type: 'transfer', account: 351, secondAccount: 302, amountText: '100' },
    ],
    [
      'a receipt with no stored mode, credit line first',
      { mode: null, lines: [line(101, 0, 700), line(1999, 700, 0)] },
      { mode: 'cash', account: 101, amountText: '7' },
    ],
  ])('%s', (_, stored, expected) => {
    const v = voucher({ narration: 'n', ...stored });
    const f = formOfVoucher(v);
    expect(f).toMatchObject({ ...expected, dateText: '10-06-2025', narration: 'n' });
  });

  it('previews a voucher of three lines as stored', () => {
    const stored = voucher({
      mode: 'bank',
      lines: [line(301, 700, 0), line(302, 300, 0), line(101, 0, 1000)],
    });
    expect(previewOfLines(stored)).toEqual({
      lines: [
        { side: 'debit', code: 301, amount: 700 },
        { side: 'debit', code: 302, amount: 300 },
        { side: 'credit', code: 101, amount: 1000 },
      ],
      balanced: true,
      note: 'postNoteBank',
    });
  });

  it('is unchanged only when date, type, mode, narration and the lines in order are the same', () => {
    const stored = voucher({ narration: 'rent', lines: [line(1999, 500, 0), line(101, 0, 500)] });
    const { draft } = checkVoucherForm(formOfVoucher(stored), context);
    expect(sameAsStored(stored, draft!)).toBe(true);
    expect(sameAsStored(stored, { ...draft!, narration: 'rent ' })).toBe(false);
    expect(sameAsStored(stored, { ...draft!, lines: [...draft!.lines].reverse() })).toBe(false);
  });
});

it.each([
  ['', 'reasonRequired'],
  ['   ', 'reasonRequired'],
  ['dupe', 'reasonTooShort'],
  ['abc ', 'reasonTooShort'],
  ['twice', null],
  ['ભૂલથી', null],
])('a cancel reason of %j gives %s', (reason, code) => {
  expect(reasonCheck(reason)).toBe(code);
});
