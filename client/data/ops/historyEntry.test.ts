// Describing history entries: which fields show, how values read, and what an entry is about.

import { describe, expect, it } from 'vitest';
import type { HistoryEntry } from '../types';
import { entryChanges, entrySubject } from './historyEntry';

const entry = (
  entity: string,
  oldJson: string | null,
  newJson: string | null,
  entityId: string | null = null,
): HistoryEntry => ({
  id: 1,
  at: '2025-05-01T10:00:00',
  userName: 'Asha',
  action: 'update',
  entity,
  entityId,
  oldJson,
  newJson,
});

describe('the fields of an entry', () => {
  it.each([
    [
      'money, dates and lines read as people read them',
      entry(
        'voucher',
        '{"voucher_no":4,"date":"2025-04-15","lines":[{"account":1999,"debit":50000,"credit":0},{"account":101,"debit":0,"credit":50000}]}',
        '{"voucher_no":4,"date":"2025-04-20","lines":[{"account":301,"debit":60050,"credit":0},{"account":101,"debit":0,"credit":60050}]}',
      ),
      [
        { field: 'date', from: '15-04-2025', to: '20-04-2025' },
        { field: 'lines', from: '1999 DR ₹500, 101 CR ₹500', to: '301 DR ₹600.50, 101 CR ₹600.50' },
      ],
    ],
    [
      'an opening amount',
      entry('opening_balance', '{"amount_paise":0}', '{"amount_paise":-1250000}', '3:1999'),
      [{ field: 'amount_paise', from: '₹0', to: '-₹12,500' }],
    ],
    [
      'hidden keys in any letter case, and keys only the new object has, after the old ones',
      entry(
        'contact',
        '{"name":"Asha","PIN_HASH":"x","trust_id":1,"Grp":"fund"}',
        '{"name":"Asha Patel","skipped_rows":3,"placement":"fund","phone1":"98765 43210","trust_id":2}',
      ),
      [
        { field: 'name', from: 'Asha', to: 'Asha Patel' },
        { field: 'phone1', from: null, to: '98765 43210' },
      ],
    ],
    [
      'a creation: every non-empty field, objects as JSON, empty and null values left out',
      entry(
        'account',
        null,
        '{"name_en":"Rent","narration_en":"","active":1,"extra":{"a":[1]},"note":null}',
        '120',
      ),
      [
        { field: 'name_en', from: null, to: 'Rent' },
        { field: 'active', from: null, to: '1' },
        { field: 'extra', from: null, to: '{"a":[1]}' },
      ],
    ],
    [
      'text that is no JSON object counts as absent, so every field of the other side shows',
      entry('financial_year', '[1,2]', '{"status":"closed"}', '7'),
      [{ field: 'status', from: null, to: 'closed' }],
    ],
    ['nothing at all', entry('database', 'not json', null), []],
  ])('%s', (_case, e, changes) => {
    expect(entryChanges(e)).toEqual(changes);
  });

  it('fails on an amount that is not whole paise', () => {
    expect(() => entryChanges(entry('opening_balance', null, '{"amount_paise":12.5}'))).toThrow(
      'not an integer paise amount: 12.5',
    );
  });
});

describe('what an entry is about', () => {
  it.each([
    ['voucher', '{"voucher_no":4}', '{"voucher_no":5}', '31', '5'],
    ['voucher', '{"voucher_no":4}', null, '31', '4'],
    ['opening_balance', null, '{"amount_paise":0}', '3:1999', '1999'],
    ['account', null, null, '120', '120'],
    ['financial_year', null, null, '7', '7'],
    ['contact', '{"name":"Asha"}', '{"name":"Asha Patel"}', '9', 'Asha Patel'],
    ['contact', '{"name":"Asha"}', null, '9', 'Asha'],
    ['database', null, '{"path":"x"}', null, ''],
  ])('a %s entry, old %s, new %s, key %s: %s', (entity, oldJson, newJson, entityId, subject) => {
    expect(entrySubject(entry(entity, oldJson, newJson, entityId))).toBe(subject);
  });
});
