// "The usual accounts of a public trust": the ready chart offered beside "Start empty" when new
// books are made, in Gujarati and English, each account with its group and the line of Schedule
// VIII or IX it stands on. Its codes keep to the ranges the groups and the lines are known by, so
// every line here is also the account's usual one. The two system accounts are those of an empty
// start.
import type { SeedAccount } from '../data/ops/seeding';
import { CASH_CODE, GENERAL_FUND_CODE } from '../data/types';
import { systemAccounts } from './newBooks';

type Row = [
  code: number,
  group: SeedAccount['group'],
  line: NonNullable<SeedAccount['line']>,
  nameGu: string,
  nameEn: string,
  narrationGu: string,
  narrationEn: string,
];

const ROWS: readonly Row[] = [
  [101, 'income', 'donations', 'દાન', 'DONATIONS', 'દાન મળ્યું', 'Donation received'],
  [
    102,
    'income',
    'donations',
    'વસ્તુ રૂપે દાન',
    'DONATIONS IN KIND',
    'વસ્તુ રૂપે દાન મળ્યું',
    'Donation in kind received',
  ],
  [121, 'income', 'grants', 'સરકારી અનુદાન', 'GOVERNMENT GRANTS', 'અનુદાન મળ્યું', 'Grant received'],
  [131, 'income', 'rent', 'ભાડાની આવક', 'RENT RECEIVED', 'ભાડું મળ્યું', 'Rent received'],
  [
    147,
    'income',
    'onBank',
    'બચત ખાતાનું વ્યાજ',
    'INTEREST ON SAVINGS ACCOUNT',
    'બેંક વ્યાજ જમા',
    'Bank interest credited',
  ],
  [
    148,
    'income',
    'onBank',
    'ફિક્સ ડિપોઝિટનું વ્યાજ',
    'INTEREST ON FIXED DEPOSITS',
    'એફડી વ્યાજ જમા',
    'FD interest credited',
  ],
  [151, 'income', 'dividend', 'ડિવિડન્ડ', 'DIVIDEND', 'ડિવિડન્ડ મળ્યું', 'Dividend received'],
  [171, 'income', 'otherIncome', 'સભ્ય ફી', 'MEMBERSHIP FEES', 'સભ્ય ફી મળી', 'Membership fee received'],
  [172, 'income', 'otherIncome', 'અન્ય આવક', 'OTHER INCOME', 'અન્ય આવક', 'Other income'],
  [201, 'expense', 'establishment', 'પગાર', 'SALARIES', 'પગાર ચૂકવ્યો', 'Salary paid'],
  [202, 'expense', 'establishment', 'વીજળી ખર્ચ', 'ELECTRICITY', 'વીજળી બિલ', 'Electricity bill'],
  [203, 'expense', 'establishment', 'સ્ટેશનરી અને છપાઈ', 'STATIONERY AND PRINTING', 'સ્ટેશનરી', 'Stationery'],
  [
    204,
    'expense',
    'establishment',
    'ટપાલ અને ટેલિફોન',
    'POSTAGE AND TELEPHONE',
    'ટપાલ / ટેલિફોન',
    'Postage / telephone',
  ],
  [220, 'expense', 'ratesTaxes', 'મિલકત વેરો', 'PROPERTY TAX', 'મિલકત વેરો ભર્યો', 'Property tax paid'],
  [221, 'expense', 'repairs', 'મરામત અને જાળવણી', 'REPAIRS AND MAINTENANCE', 'મરામત', 'Repairs'],
  [223, 'expense', 'insurance', 'વીમો', 'INSURANCE', 'વીમા પ્રીમિયમ', 'Insurance premium'],
  [231, 'expense', 'legalFees', 'કાનૂની ખર્ચ', 'LEGAL EXPENSES', 'વકીલ ફી', 'Legal fees'],
  [233, 'expense', 'auditFees', 'ઓડિટ ફી', 'AUDIT FEES', 'ઓડિટ ફી ચૂકવી', 'Audit fee paid'],
  [
    235,
    'expense',
    'contribution',
    'જાહેર ટ્રસ્ટ વહીવટ ફંડમાં ફાળો',
    'CONTRIBUTION TO PUBLIC TRUSTS ADMINISTRATION FUND',
    'ફાળો ભર્યો',
    'Contribution paid',
  ],
  [241, 'expense', 'depreciation', 'ઘસારો', 'DEPRECIATION', 'વર્ષનો ઘસારો', 'Depreciation for the year'],
  [261, 'expense', 'religious', 'ધાર્મિક ખર્ચ', 'RELIGIOUS EXPENSES', 'ધાર્મિક કાર્યક્રમ', 'Religious programme'],
  [265, 'expense', 'educational', 'શૈક્ષણિક ખર્ચ', 'EDUCATIONAL EXPENSES', 'શૈક્ષણિક સહાય', 'Educational aid'],
  [266, 'expense', 'educational', 'શિષ્યવૃત્તિ', 'SCHOLARSHIPS', 'શિષ્યવૃત્તિ આપી', 'Scholarship given'],
  [271, 'expense', 'medical', 'તબીબી સહાય', 'MEDICAL RELIEF', 'તબીબી સહાય', 'Medical aid'],
  [276, 'expense', 'poverty', 'ગરીબ રાહત', 'RELIEF OF POVERTY', 'ગરીબોને સહાય', 'Aid to the poor'],
  [
    281,
    'expense',
    'otherObjects',
    'અન્ય સખાવતી ખર્ચ',
    'OTHER CHARITABLE OBJECTS',
    'સખાવતી ખર્ચ',
    'Charitable expenses',
  ],
  [291, 'expense', 'miscellaneous', 'પરચૂરણ ખર્ચ', 'MISCELLANEOUS EXPENSES', 'પરચૂરણ', 'Sundry expenses'],
  [301, 'bank', 'savingsAccounts', 'બેંક – બચત ખાતું', 'BANK – SAVINGS ACCOUNT', 'બેંક', 'Bank'],
  [321, 'bank', 'currentAccounts', 'બેંક – ચાલુ ખાતું', 'BANK – CURRENT ACCOUNT', 'બેંક', 'Bank'],
  [351, 'investments', 'investments', 'ફિક્સ ડિપોઝિટ', 'FIXED DEPOSITS', 'ફિક્સ ડિપોઝિટ', 'Fixed deposit'],
  [
    401,
    'depositsPaid',
    'toOthers',
    'ડિપોઝિટ (વીજળી, ટેલિફોન)',
    'DEPOSITS (ELECTRICITY, TELEPHONE)',
    'ડિપોઝિટ ભરી',
    'Deposit paid',
  ],
  [431, 'debtors', 'toEmployees', 'કર્મચારી ઉપાડ', 'ADVANCES TO EMPLOYEES', 'ઉપાડ આપ્યો', 'Advance given'],
  [436, 'debtors', 'rentDue', 'લેણું ભાડું', 'RENT RECEIVABLE', 'લેણું ભાડું', 'Rent receivable'],
  [451, 'fixedAssets', 'immovable', 'જમીન અને મકાન', 'LAND AND BUILDING', 'મિલકત', 'Property'],
  [476, 'fixedAssets', 'furniture', 'ફર્નિચર અને ફિક્સ્ચર', 'FURNITURE AND FIXTURES', 'ફર્નિચર', 'Furniture'],
  [501, 'capital', 'corpus', 'ટ્રસ્ટ ફંડ (કોર્પસ)', 'TRUST FUND (CORPUS)', 'કોર્પસ', 'Corpus'],
  [502, 'capital', 'corpus', 'કોર્પસ દાન', 'CORPUS DONATIONS', 'કોર્પસ દાન મળ્યું', 'Corpus donation received'],
  [521, 'funds', 'earmarked', 'મકાન ફંડ', 'BUILDING FUND', 'મકાન ફંડ', 'Building fund'],
  [571, 'creditors', 'forExpenses', 'ચૂકવવાના બાકી ખર્ચ', 'EXPENSES PAYABLE', 'બાકી ખર્ચ', 'Expenses payable'],
  [
    591,
    'depositsReceived',
    'forDeposits',
    'ભાડૂઆતની ડિપોઝિટ',
    'RENT DEPOSITS RECEIVED',
    'ડિપોઝિટ મળી',
    'Deposit received',
  ],
];

const system = (code: number): SeedAccount => {
  const account = systemAccounts.find((a) => a.code === code);
  if (!account) throw new Error(`system account ${code} is missing`);
  return { ...account, line: code === GENERAL_FUND_CODE ? 'ieAccount' : 'withManager' };
};

/** The ready chart in code order, the system accounts included. */
export const trustChart: readonly SeedAccount[] = [
  ...ROWS.map(([code, group, line, nameGu, nameEn, narrationGu, narrationEn]) => ({
    code,
    group,
    line,
    nameGu,
    nameEn,
    narrationGu,
    narrationEn,
  })),
  system(GENERAL_FUND_CODE),
  system(CASH_CODE),
].sort((a, b) => a.code - b.code);
