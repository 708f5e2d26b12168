// Builders for tiny inline ledgers in tests: a chart and vouchers in a line or two each.

import type { Account, AccountGroup, Voucher, VoucherLine, VoucherMode, VoucherType } from './types';
import { normalSideOf } from './types';

export function account(code: number, group: AccountGroup, extra: Partial<Account> = {}): Account {
  return {
    code,
    nameGu: `ખાતું ${code}`,
    nameEn: `Account ${code}`,
    narrationGu: '',
    narrationEn: '',
    group,
    normalSide: normalSideOf(group),
    active: true,
    ...extra,
  };
}

/** A small chart of a trust: income, expense, the general fund, a fund, a bank, an FD and cash. */
export const chart: Account[] = [
  account(101, 'income'),
  account(102, 'income'),
  account(201, 'expense'),
  account(202, 'expense'),
  account(301, 'bank'),
  account(302, 'bank'),
  account(351, 'investments'),
  account(401, 'depositsPaid'),
  account(505, 'capital'),
  account(521, 'funds'),
  account(1999, 'cash'),
];

interface VoucherExtra {
  id?: number;
  type?: VoucherType;
  mode?: VoucherMode | null;
  narration?: string;
  void?: boolean;
}

/** A two-line voucher: `amount` paise debited to `debitCode` and credited to `creditCode`. */
export function voucher(
  no: number,
  date: string,
  debitCode: number,
  creditCode: number,
  amount: number,
  extra: VoucherExtra = {},
): Voucher {
  return voucherOfLines(
    no,
    date,
    [
      { accountCode: debitCode, debit: amount, credit: 0 },
      { accountCode: creditCode, debit: 0, credit: amount },
    ],
    extra,
  );
}

export function voucherOfLines(
  no: number,
  date: string,
  lines: VoucherLine[],
  extra: VoucherExtra = {},
): Voucher {
  const type = extra.type ?? 'payment';
  return {
    id: extra.id ?? no,
    no,
    date,
    type,
    mode: extra.mode !== undefined ? extra.mode : type === 'transfer' ? null : 'cash',
    narration: extra.narration ?? '',
    void: extra.void ?? false,
    voidReason: extra.void ? 'entered twice' : null,
    voidedAt: null,
    voidedBy: null,
    lines,
    flags: [],
  };
}

export const rupees = (n: number) => n * 100;
