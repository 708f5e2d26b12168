// What the entry screen and the correction dialogs write, each returning the voucher as the books
// now hold it (read back after the write), and the merge of that voucher into the shared year's
// books, so that every screen shows it at once while the full reload runs behind.
import { booksConnection } from '../../data/connections';
import {
  cancelVoucher,
  changeVoucher,
  createNumberedVoucher,
  readVoucherWhole,
  restoreVoucher,
} from '../../data/ops/vouchers';
import { balancesWithVoucher } from '../../data/balances';
import type { Voucher, YearBooks } from '../../data/types';
import type { BooksChange, HeldBooks } from '../../state/yearBooksStore';
import type { VoucherDraft } from './voucherForm';

async function readBack(yearId: number, no: number): Promise<Voucher> {
  const stored = await readVoucherWhole(await booksConnection(), yearId, no);
  if (!stored) throw new Error(`voucher ${no} was not found after the write`);
  return stored;
}

/** A new voucher with the next number of the year, read at save time (one retry on a taken number). */
export async function saveNewVoucher(
  yearId: number,
  draft: VoucherDraft,
  by: { userId: number | null; at: string },
): Promise<Voucher> {
  return createNumberedVoucher(await booksConnection(), {
    yearId,
    ...draft,
    createdBy: by.userId,
    createdAt: by.at,
    sourceRef: null,
    flags: [],
  });
}

/** The edit of a saved voucher; null when it equals the stored one (then nothing is written or logged). */
export async function saveVoucherChange(
  yearId: number,
  stored: Voucher,
  draft: VoucherDraft,
): Promise<Voucher | null> {
  const changed = await changeVoucher(await booksConnection(), stored, draft);
  return changed ? readBack(yearId, stored.no) : null;
}

export async function cancelSavedVoucher(
  yearId: number,
  voucher: Voucher,
  cancel: { reason: string; userId: number | null; at: string },
): Promise<Voucher> {
  await cancelVoucher(await booksConnection(), { id: voucher.id, ...cancel });
  return readBack(yearId, voucher.no);
}

export async function restoreSavedVoucher(yearId: number, voucher: Voucher): Promise<Voucher> {
  await restoreVoucher(await booksConnection(), voucher.id);
  return readBack(yearId, voucher.no);
}

const before = (a: Voucher, b: Voucher) => a.date < b.date || (a.date === b.date && a.no < b.no);

/**
 * The books with `voucher` in place of the one with its id (or added), at its place in date and
 * number order, as a fresh read lists them. Applying it twice gives the same books.
 */
export function withVoucher(voucher: Voucher): BooksChange {
  const derive = (books: YearBooks): YearBooks => {
    const others = books.vouchers.slice();
    const at = others.findIndex((v) => v.id === voucher.id);
    if (at >= 0) {
      // An edit that keeps the voucher's date keeps its place: no list is shifted.
      const neighbour = (i: number) => others[i] as Voucher;
      if (
        (at === 0 || before(neighbour(at - 1), voucher)) &&
        (at === others.length - 1 || before(voucher, neighbour(at + 1)))
      ) {
        others[at] = voucher;
        return { ...books, vouchers: others };
      }
      others.splice(at, 1);
    }
    // The first voucher that does not come before it; the list is in date and number order.
    let low = 0;
    let high = others.length;
    while (low < high) {
      const mid = (low + high) >>> 1;
      if (before(others[mid] as Voucher, voucher)) low = mid + 1;
      else high = mid;
    }
    others.splice(low, 0, voucher);
    return { ...books, vouchers: others };
  };
  // The balances move by the old and new lines of this one voucher: no pass over the year.
  const balances = (held: HeldBooks) =>
    balancesWithVoucher(held.balances, held.books.accounts, held.books.vouchers, voucher);
  return Object.assign(derive, { balances });
}
