// No waiting after a save: every write of the entry screen and the correction dialogs returns the
// voucher read back from the books, and merging it into the year's books held in memory gives the
// same books as a fresh read. A seeded random series of creates, edits, cancels and restores runs
// through the real host; after each step the merged books must equal a fresh read of the file, and
// the balances moved by the saved voucher alone must equal those summed over the merged year.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { type Balances, balancesOf } from '../../data/balances';
import { chart } from '../../data/books.fixture';
import { booksConnection, useBooksFile } from '../../data/connections';
import type { Connection } from '../../data/connection';
import { seedNewBooks } from '../../data/ops/seeding';
import { mirrorUsers } from '../../data/ops/userMove';
import { startTestHost } from '../../data/testHost';
import type { AccountGroup, Voucher, YearBooks } from '../../data/types';
import { readYearBooks } from '../../data/yearBooks';
import { yearFromLabel } from '../../domain/years';
import { displayDate } from '../../domain/dates';
import { amountEditText } from '../../domain/money';
import { checkVoucherForm, formOfVoucher, newVoucherForm, type VoucherForm } from './voucherForm';
import {
  cancelSavedVoucher,
  restoreSavedVoucher,
  saveNewVoucher,
  saveVoucherChange,
  withVoucher,
} from './voucherWrites';

const host = startTestHost();
afterAll(() => host.stop());

let books: Connection;
let yearId: number;
const year = yearFromLabel('2025-26');

beforeAll(async () => {
  await useBooksFile('org-002.db');
  books = await booksConnection();
  yearId = (
    await seedNewBooks(books, {
      yearLabel: '2025-26',
      chart: chart.map((a) => ({ ...a, group: a.group as AccountGroup })),
    })
  ).id;
  await mirrorUsers(books, [
    {
      id: 7,
      name: 'Asha Patel',
      login: 'asha',
      role: 'admin',
      active: true,
      mustChangePin: false,
      lang: 'en',
    },
  ]);
});

/** mulberry32: the same series on every machine. */
function random(seed: number) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

it('merges every saved voucher so that the books equal a fresh read, step after step', async () => {
  const rand = random(13);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(rand() * list.length)] as T;
  const context = { mayCreate: true, yearClosed: false, year, accounts: chart };
  const others = [101, 102, 201, 202, 351, 401, 521];
  // A few dates only, so that many vouchers share a date and their order goes by number.
  const dates = ['2025-04-01', '2025-04-02', '2025-06-30', '2025-12-31', '2026-03-31'];

  /** A random valid form: a type, a mode, accounts, an amount and a narration. */
  const randomForm = (base: VoucherForm): VoucherForm => {
    const type = pick(['receipt', 'payment', 'transfer'] as const);
    const account = type === 'transfer' ? pick([301, 302, 351]) : pick(others);
    return {
      ...base,
      type,
      dateText: displayDate(pick(dates)),
      mode: pick(['cash', 'bank'] as const),
      bankCode: pick([301, 302]),
      account,
      secondAccount: type === 'transfer' ? pick([301, 302, 351].filter((c) => c !== account)) : null,
      amountText: amountEditText(1 + Math.floor(rand() * 500_000)),
      narration: rand() < 0.3 ? '' : `entry ${Math.floor(rand() * 1000)}`,
    };
  };

  let held: YearBooks = await readYearBooks(books, yearId);
  let balances: Balances = balancesOf(held.accounts, held.openings, held.vouchers);
  const key = { file: 'org-002.db', yearId, dataVersion: 0 };
  const counts = { create: 0, edit: 0, unchanged: 0, cancel: 0, restore: 0 };
  for (let step = 0; step < 120; step++) {
    const vouchers = held.vouchers;
    const live = vouchers.filter((v) => !v.void);
    const cancelled = vouchers.filter((v) => v.void);
    const roll = rand();
    let saved: Voucher | null = null;
    if (vouchers.length < 5 || roll < 0.45) {
      const { draft } = checkVoucherForm(randomForm(newVoucherForm('receipt', year, '2025-05-01')), context);
      saved = await saveNewVoucher(yearId, draft!, { userId: 7, at: '2025-05-01T10:00:00' });
      counts.create++;
    } else if (roll < 0.7 && live.length > 0) {
      const stored = pick(live);
      const form = rand() < 0.2 ? formOfVoucher(stored) : randomForm(formOfVoucher(stored));
      const { draft } = checkVoucherForm(form, context);
      saved = await saveVoucherChange(yearId, stored, draft!);
      counts[saved ? 'edit' : 'unchanged']++;
    } else if (roll < 0.85 && live.length > 0) {
      saved = await cancelSavedVoucher(yearId, pick(live), {
        reason: pick(['entered twice', 'wrong amount', 'ભૂલથી લખ્યું']),
        userId: 7,
        at: `2025-05-0${1 + Math.floor(rand() * 9)}T12:00:00`,
      });
      counts.cancel++;
    } else if (cancelled.length > 0) {
      saved = await restoreSavedVoucher(yearId, pick(cancelled));
      counts.restore++;
    }
    if (saved) {
      const merge = withVoucher(saved);
      const merged = merge(held);
      // The balances moved by the one voucher equal those summed over the merged year.
      balances = merge.balances!({ key, books: held, balances })!;
      held = merged;
      expect(balances).toEqual(balancesOf(held.accounts, held.openings, held.vouchers));
      // The reload that follows may find the voucher already merged: the same books again.
      expect(merge(held)).toEqual(held);
      expect(merge.balances!({ key, books: held, balances })).toEqual(balances);
    }
    expect(held).toEqual(await readYearBooks(books, yearId));
  }
  // The series did all four kinds of write, and unchanged edits that wrote nothing.
  expect(Object.values(counts).every((n) => n > 0)).toBe(true);
  const cancelledOne = held.vouchers.find((v) => v.void);
  expect(cancelledOne?.voidedBy).toBe('Asha Patel');
});
