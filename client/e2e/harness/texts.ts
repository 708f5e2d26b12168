// English texts of the keys the two controls use, as a stand-in for the catalogue in these tests.

import type { Translate } from '../../controls/translate';

const english: Record<string, string> = {
  pickDate: 'Choose the date on a calendar',
  calPrevMonth: 'Previous month',
  calNextMonth: 'Next month',
  calToday: 'Today',
  calClose: 'Close',
  searchAcc: 'Type account code or name…',
  showAllAccounts: 'Show all accounts',
  noResults: 'No account matches this name or code.',
  accountsFound: '{n} accounts found',
  frequent: 'Frequent:',
  curBal: 'Current balance',
  change: 'Change',
  groupIncome: 'Income',
  groupExpense: 'Expenses',
  groupBank: 'Bank',
  groupCash: 'Cash',
  groupCapital: 'Capital / Trust fund',
};
[
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
].forEach((name, i) => (english[`mf${String(i + 1).padStart(2, '0')}`] = name));
['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'].forEach((name, i) => (english[`wd${i + 1}`] = name));

export const t: Translate = (key, params = {}) => {
  const text = english[key];
  if (text === undefined) throw new Error(`no test text for ${key}`);
  return text.replace(/\{(\w+)\}/g, (_, name: string) => String(params[name] ?? `{${name}}`));
};
