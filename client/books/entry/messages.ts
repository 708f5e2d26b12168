// The texts of the voucher form's and the correction dialogs' codes.
import { displayDate } from '../../domain/dates';
import type { FinancialYear } from '../../data/types';
import type { TextKey } from '../../text/catalogue';
import type { FormErrorCode } from './voucherForm';

export type VoucherCode = FormErrorCode | 'notDeleted' | 'reasonRequired' | 'reasonTooShort';

const KEY: Readonly<Record<VoucherCode, TextKey>> = {
  notAllowed: 'errNotAllowed',
  yearClosed: 'errYearClosed',
  voucherVoid: 'eVoucherVoid',
  dateInvalid: 'eDateInvalid',
  dateOutsideYear: 'eDateOutsideYear',
  accountRequired: 'eAccountRequired',
  cashNotPickable: 'eCashNotPickable',
  accountUnknown: 'eAccountUnknown',
  accountInactive: 'eAccountInactive',
  modeNotForTransfer: 'eModeNotForTransfer',
  secondAccountRequired: 'eSecondAccountRequired',
  sameAccounts: 'eSameAccounts',
  noBankAccount: 'eNoBankAccount',
  bankRequired: 'eBankRequired',
  bankInvalid: 'eBankInvalid',
  amountNotPositive: 'eAmountNotPositive',
  amountInvalid: 'errAmountInvalid',
  notDeleted: 'errNotDeleted',
  reasonRequired: 'eReasonRequired',
  reasonTooShort: 'eReasonTooShort',
};

type Tx = (key: TextKey, params?: Readonly<Record<string, string | number>>) => string;

/** The text of a code; the date range is the year's first and last day. */
export function codeText(tx: Tx, code: VoucherCode, year: FinancialYear | null): string {
  if (code === 'dateOutsideYear' && year) {
    return tx(KEY[code], { start: displayDate(year.start), end: displayDate(year.end) });
  }
  return tx(KEY[code]);
}
