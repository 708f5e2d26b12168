// What a history entry says: the fields that changed, from and to, and the thing it is about.

import { displayDate } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import type { HistoryEntry } from '../types';

export interface FieldChange {
  field: string;
  from: string | null;
  to: string | null;
}

type JsonObject = Record<string, unknown>;

/** The parsed object, or null for absent text or text that is not a JSON object. */
function parseObject(text: string | null): JsonObject | null {
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value)
      ? (value as JsonObject)
      : null;
  } catch {
    return null;
  }
}

/** PIN and recovery hashes, the "skipped" notes and the legacy and trust keys are never shown. */
function hiddenField(key: string): boolean {
  const k = key.toLowerCase();
  return k.includes('hash') || k.includes('skipped') || k === 'grp' || k === 'placement' || k === 'trust_id';
}

function lineText(line: unknown): string {
  const l = (line ?? {}) as { account?: unknown; debit?: unknown; credit?: unknown };
  const debit = typeof l.debit === 'number' ? l.debit : 0;
  const amount = debit > 0 ? debit : l.credit;
  return `${String(l.account)} ${debit > 0 ? 'DR' : 'CR'} ${formatAmount(amount as number)}`;
}

function valueText(key: string, value: unknown): string {
  if (value === undefined || value === null) return '';
  if (key === 'amount_paise' && typeof value === 'number') return formatAmount(value);
  if (key === 'date' && typeof value === 'string') return displayDate(value);
  if (key === 'lines' && Array.isArray(value)) return value.map(lineText).join(', ');
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

/** The changed fields of an entry, in the old object's key order and then the new one's own keys. */
export function entryChanges(entry: HistoryEntry): FieldChange[] {
  const before = parseObject(entry.oldJson);
  const after = parseObject(entry.newJson);
  const keys = [...Object.keys(before ?? {})];
  for (const key of Object.keys(after ?? {})) if (!keys.includes(key)) keys.push(key);
  const changes: FieldChange[] = [];
  for (const key of keys) {
    if (hiddenField(key)) continue;
    const from = before ? valueText(key, before[key]) : '';
    const to = after ? valueText(key, after[key]) : '';
    if (before && after && from === to) continue;
    if (from === '' && to === '') continue;
    changes.push({ field: key, from: from === '' ? null : from, to: to === '' ? null : to });
  }
  return changes;
}

/** The thing an entry is about: a voucher's number, an opening's account, an account or year, a contact's name. */
export function entrySubject(entry: HistoryEntry): string {
  const before = parseObject(entry.oldJson);
  const after = parseObject(entry.newJson);
  const either = (key: string) => {
    const value = after?.[key] ?? before?.[key];
    return value === undefined || value === null ? '' : String(value);
  };
  switch (entry.entity) {
    case 'voucher':
      return either('voucher_no');
    case 'opening_balance': {
      const id = entry.entityId ?? '';
      return id.includes(':') ? id.slice(id.indexOf(':') + 1) : '';
    }
    case 'account':
    case 'financial_year':
      return entry.entityId ?? '';
    case 'contact':
      return either('name');
    default:
      return '';
  }
}
