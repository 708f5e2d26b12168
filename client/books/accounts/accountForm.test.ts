// The account dialog's rules without a screen: the group filled in from the code, every check of a
// save, the type warnings and what is written.
import { describe, expect, it } from 'vitest';
import { account, chart } from '../../data/books.fixture';
import {
  type AccountForm,
  accountFormOf,
  checkAccount,
  fillGujarati,
  groupsOffered,
  newAccountForm,
  type SaveContext,
  typeWarnings,
  withCode,
  withGroup,
} from './accountForm';

const typed = (...codes: string[]) => codes.reduce(withCode, newAccountForm());
const ctx = (extra: Partial<SaveContext> = {}): SaveContext => ({
  mayManage: true,
  existing: null,
  accounts: chart,
  year: { id: 1, closed: false },
  storedOpening: 0,
  ...extra,
});
const form = (extra: Partial<AccountForm>): AccountForm => ({
  ...newAccountForm(),
  code: '610',
  group: 'debtors',
  nameGu: 'દેવાદાર',
  nameEn: 'Debtor',
  groupChosen: true,
  ...extra,
});

describe('the group filled in from the code', () => {
  it('fills Bank and DR for 305, and keeps them when the code becomes one without a group', () => {
    expect(typed('3', '30', '305')).toMatchObject({ group: 'bank', side: 'DR', groupChosen: false });
    expect(typed('305', '5')).toMatchObject({ code: '5', group: 'bank', side: 'DR' });
    expect(typed('150')).toMatchObject({ group: 'income', side: 'CR' });
  });

  it('stops once a group is chosen by hand, whose side the opening takes', () => {
    const chosen = withGroup(typed('101'), 'expense');
    expect(chosen).toMatchObject({ group: 'expense', side: 'DR', groupChosen: true });
    expect(withCode(chosen, '150')).toMatchObject({ code: '150', group: 'expense' });
  });

  it('offers cash only while the form is of group cash', () => {
    expect(groupsOffered({ group: 'bank' })).not.toContain('cash');
    expect(groupsOffered(typed('1999'))).toContain('cash');
  });
});

describe('checking a save', () => {
  it.each([
    ['an empty code', { code: ' ' }, { code: 'codeRequired' }],
    ['code 10000', { code: '10000' }, { code: 'codeInvalid' }],
    ['code 0', { code: '0' }, { code: 'codeInvalid' }],
    ['a code with a letter', { code: '30a' }, { code: 'codeInvalid' }],
    ['a code in use', { code: '301', group: 'bank' }, { code: 'codeTaken' }],
    ['no group', { group: '' }, { group: 'groupRequired' }],
    ['cash for another code', { group: 'cash' }, { group: 'cashOnly1999' }],
    ['505 outside capital', { code: '505', group: 'funds' }, { code: 'codeTaken', group: 'systemGroup' }],
    ['blank names', { nameGu: ' ', nameEn: '' }, { nameGu: 'nameRequired', nameEn: 'nameRequired' }],
    ['three decimals', { opening: '12.345' }, { opening: 'amountInvalid' }],
    ['a minus sign', { opening: '-5' }, { opening: 'amountInvalid' }],
  ] as const)('%s', (_, change, errors) => {
    expect(checkAccount(form(change), ctx()).errors).toEqual(errors);
  });

  it('shows every error at once, the role first', () => {
    expect(
      checkAccount(form({ code: '', group: '', nameEn: '', opening: 'x' }), ctx({ mayManage: false })).errors,
    ).toEqual({
      form: 'notAllowed',
      code: 'codeRequired',
      group: 'groupRequired',
      nameEn: 'nameRequired',
      opening: 'amountInvalid',
    });
  });

  it('refuses 1999 in another group, and keeps an existing code whatever the code field says', () => {
    const cash = account(1999, 'cash');
    expect(checkAccount(form({ code: 'x', group: 'bank' }), ctx({ existing: cash })).errors).toEqual({
      group: 'cashOnly1999',
    });
  });

  it('writes a CR opening of an expense account as minus, in the open year', () => {
    const { save } = checkAccount(form({ code: '250', group: 'expense', opening: '500', side: 'CR' }), ctx());
    expect(save).toEqual({
      account: {
        code: 250,
        nameGu: 'દેવાદાર',
        nameEn: 'Debtor',
        narrationGu: '',
        narrationEn: '',
        group: 'expense',
      },
      isNew: true,
      yearId: 1,
      openingPaise: -50_000,
    });
  });

  it('writes no opening without a year or in a closed one, and refuses a changed opening there', () => {
    expect(checkAccount(form({ opening: '5' }), ctx({ year: null })).save).toMatchObject({
      yearId: null,
      openingPaise: 0,
    });
    // A debtor who is owed ₹200 (a CR opening) in a closed year. The opening is compared as it reads,
    // debit-positive: a new group of the other side with the same ₹200 CR is no change of the opening
    // (whether the side may change is the books' question), while ₹200 DR is one, whatever the group.
    const closed = ctx({
      year: { id: 1, closed: true },
      existing: account(430, 'debtors'),
      storedOpening: -20_000,
    });
    const stored = accountFormOf(account(430, 'debtors'), -20_000);
    expect(checkAccount(stored, closed).save).toMatchObject({ yearId: null, openingPaise: 0 });
    expect(checkAccount(withGroup(stored, 'creditors', true), closed).errors).toEqual({});
    expect(checkAccount({ ...withGroup(stored, 'creditors', true), side: 'DR' }, closed).errors).toEqual({
      opening: 'yearClosed',
    });
    expect(checkAccount({ ...stored, side: 'DR' }, closed).errors).toEqual({ opening: 'yearClosed' });
  });

  it('keeps the side of an existing opening when the group changes; a new account takes the group’s', () => {
    const deposit = accountFormOf(account(401, 'depositsPaid'), 100_000);
    expect(withGroup(deposit, 'creditors', true)).toMatchObject({ group: 'creditors', side: 'DR' });
    // Saved in the open year: ₹1,000 DR on a CR account is stored as minus.
    expect(
      checkAccount(withGroup(deposit, 'creditors', true), ctx({ existing: account(401, 'depositsPaid') }))
        .save,
    ).toMatchObject({ yearId: 1, openingPaise: -100_000 });
    expect(withGroup(typed('401'), 'creditors')).toMatchObject({ side: 'CR' });
  });

  it('fills the hidden Gujarati texts from the English ones they still copy', () => {
    const before = account(430, 'debtors', { nameGu: 'Ramesh', nameEn: 'Ramesh', narrationGu: 'own words' });
    const edited = { ...accountFormOf(before, 0), nameEn: 'Ramesh Shah', narrationEn: 'loan' };
    expect(fillGujarati(edited, before)).toMatchObject({ nameGu: 'Ramesh Shah', narrationGu: 'own words' });
    expect(fillGujarati(form({ nameGu: '', nameEn: 'New' }), null).nameGu).toBe('New');
  });
});

describe('an existing account in the form', () => {
  it.each([
    ['a CR opening of an expense account', account(201, 'expense'), -50_000, '500.00', 'CR'],
    ['a normal opening of a fund', account(521, 'funds'), 150_050, '1500.50', 'CR'],
    ['no opening', account(101, 'income'), 0, '', 'CR'],
  ] as const)('%s', (_, acc, opening, text, side) => {
    expect(accountFormOf(acc, opening)).toMatchObject({ opening: text, side });
  });
});

describe('type warnings', () => {
  const warned = (change: Partial<AccountForm>, existing = null as ReturnType<typeof account> | null) => {
    const { save } = checkAccount(form(change), ctx({ existing }));
    return save ? typeWarnings(save, existing).map((w) => w.kind) : 'invalid';
  };

  it.each([
    ['a savings account in Debtors', { nameEn: 'Savings A/c' }, ['bank']],
    ['a bank loan in Loans', { code: '551', group: 'loans', nameEn: 'Bank loan' }, []],
    ['a Gujarati bank name in Funds', { code: '530', group: 'funds', nameGu: 'બેંક ઓફ બરોડા' }, ['bank']],
    ['an F.D. in Deposits paid', { code: '410', group: 'depositsPaid', nameEn: 'SBI F.D. 2025' }, ['fd']],
    ['"F D" and "fd" as words', { nameEn: 'Post f d' }, ['fd']],
    ['fd inside a word', { nameEn: 'Seafdown' }, []],
    ['bank inside a word', { nameEn: 'Embankment repairs' }, []],
    ['an FD in Investments', { code: '360', group: 'investments', nameEn: 'FD 2025' }, []],
    ['code 150 chosen as Expenses', { code: '150', group: 'expense', nameEn: 'Repairs' }, ['code']],
    ['a code without a usual group', { code: '610' }, []],
  ] as const)('%s', (_, change, kinds) => {
    expect(warned(change)).toEqual(kinds);
  });

  it('names the expected group of a code', () => {
    const { save } = checkAccount(form({ code: '150', group: 'expense' }), ctx());
    expect(typeWarnings(save!, null)).toEqual([
      { kind: 'code', code: 150, expected: 'income', group: 'expense' },
    ]);
  });

  it('asks nothing when an existing account keeps its group', () => {
    expect(warned({ code: '430', nameEn: 'Savings' }, account(430, 'debtors'))).toEqual([]);
  });
});
