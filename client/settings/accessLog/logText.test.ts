// What the access log says about an entry: a table of entries with their "What" and "Details".
import { describe, expect, it } from 'vitest';
import type { LogEntry } from '../../data/ops/history';
import { catalogue } from '../../text/catalogue';
import { logLine, type LogTextContext } from './logText';

const ctx: LogTextContext = {
  t: catalogue.en,
  englishOnly: true,
  userNames: new Map([[2, 'Mira Shah']]),
};

const entry = (
  entity: string,
  action: string,
  oldJson: unknown,
  newJson: unknown,
  entityId: string | null = null,
): LogEntry => ({
  id: 7,
  at: '2025-06-01T09:05:33',
  userName: 'Asha Patel',
  action,
  entity,
  entityId,
  oldJson: oldJson === null ? null : JSON.stringify(oldJson),
  newJson: newJson === null ? null : JSON.stringify(newJson),
  source: 'books',
});

describe('an access-log line', () => {
  it.each([
    [
      'a changed voucher: its number, dates, words for the mode and its lines',
      entry(
        'voucher',
        'update',
        {
          voucher_no: 12,
          date: '2025-04-15',
          mode: 'cash',
          lines: [{ account: 1999, debit: 50000, credit: 0 }],
        },
        {
          voucher_no: 12,
          date: '2025-04-20',
          mode: 'bank',
          lines: [{ account: 301, debit: 60050, credit: 0 }],
        },
        '31',
      ),
      'Voucher 12: changed',
      'Date: 15-04-2025 → 20-04-2025; Mode: Cash → Bank / cheque / UPI; Lines: 1999 DR ₹500 → 301 DR ₹600.50',
    ],
    [
      'a cancelled voucher: yes and no, a time, the reason',
      entry(
        'voucher',
        'void',
        { voucher_no: 3, void: 0 },
        { voucher_no: 3, void: 1, void_reason: 'entered twice', voided_at: '2025-06-01T09:05:00' },
      ),
      'Voucher 3: cancelled',
      'Cancelled: no → yes; Reason: entered twice; Cancelled at: 01-06-2025 09:05',
    ],
    [
      'a user made inactive, named from the PC’s users; an equal value shown the same way is skipped',
      entry(
        'user',
        'deactivate',
        { name: 'Mira', role: 'dataEntry', active: 1, must_change_pin: 0 },
        { name: 'Mira', role: 'manager', active: 0, must_change_pin: '0' },
        '2',
      ),
      'User Mira Shah: deactivated',
      'Role: Data entry → Manager; Active: yes → no',
    ],
    [
      'an account with its type in words; Gujarati fields left out in English only; hidden keys',
      entry(
        'account',
        'create',
        null,
        { name_en: 'Rent', name_gu: 'ભાડું', acc_group: 'income', grp: 'x', pin_hash: 'h' },
        '102',
      ),
      'Account 102: created',
      'Name (English): Rent; Type: Income',
    ],
    [
      'an opening: the account after the colon, an amount that is not whole paise as it is',
      entry('opening_balance', 'update', { amount_paise: 0 }, { amount_paise: 12.5 }, '3:1999'),
      'Opening balance 1999: changed',
      'Amount: ₹0 → 12.5',
    ],
    [
      'a contact with a contact role',
      entry('contact', 'create', null, { name: 'Ravi', role: 'treasurer', trust_id: 1 }, '4'),
      'Contact Ravi: created',
      'Name: Ravi; Role: Treasurer',
    ],
    [
      'a restore from a backup',
      entry('database', 'restore', null, { from: 'auto-001.db' }),
      'Data: restored from a backup',
      'File: auto-001.db',
    ],
    [
      'an idle lock',
      entry('user', 'lock', null, { reason: 'idle' }, '9'),
      'User 9: signed out',
      'Reason: not used for 15 minutes',
    ],
    [
      'a year closed',
      entry('financial_year', 'close', { status: 'open' }, { status: 'closed' }, '1'),
      'Financial year 1: closed',
      'Status: open → closed',
    ],
    [
      'unknown words as they are',
      entry('widget', 'twist', null, { colour_code: 'red' }),
      'widget: twist',
      'colour_code: red',
    ],
  ])('%s', (_case, e, what, details) => {
    expect(logLine(e, ctx)).toEqual({
      key: 'books-7',
      when: '01-06-2025 09:05',
      who: 'Asha Patel',
      what,
      details,
    });
  });

  it('shows the Gujarati fields when the books are not kept in English only, and "–" for nobody', () => {
    const line = logLine(
      { ...entry('account', 'update', { name_gu: 'ક' }, { name_gu: 'ખ' }, '101'), userName: null },
      { ...ctx, englishOnly: false },
    );
    expect([line.who, line.details]).toEqual(['–', 'Name (Gujarati): ક → ખ']);
  });
});
