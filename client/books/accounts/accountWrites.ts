// What the accounts screen reads and writes beyond the shared books: the account written with its
// opening (and merged into the shared books at once), the trial-balance difference around it, the
// active flag, and the facts gathered before deactivating or deleting, which read one account's
// figures by a narrow statement and never a whole year's books.
import { balancesOf } from '../../data/balances';
import { booksConnection } from '../../data/connections';
import {
  accountUsage,
  accountYearFigures,
  closedYearsWithOpening,
  removeAccount,
  saveAccount,
  setAccountActive,
} from '../../data/ops/accounts';
import { trialBalance } from '../../data/statements';
import { type Account, normalSideOf, type YearBooks } from '../../data/types';
import { closingThatCounts, type DeleteFacts } from './accountChecks';
import type { AccountSave } from './accountForm';

export async function writeAccount(save: AccountSave): Promise<void> {
  await saveAccount(await booksConnection(), save.account, {
    isNew: save.isNew,
    yearId: save.yearId,
    openingPaise: save.openingPaise,
  });
}

/** The shared books with the saved account and its opening in them; the same when applied twice. */
export function withSavedAccount(save: AccountSave, existing: Account | null) {
  const account: Account = {
    ...save.account,
    normalSide: normalSideOf(save.account.group),
    active: existing?.active ?? true,
  };
  return (books: YearBooks): YearBooks => {
    const accounts = [...books.accounts.filter((a) => a.code !== account.code), account].sort(
      (a, b) => a.code - b.code,
    );
    const openings =
      save.yearId === null ? books.openings : new Map(books.openings).set(account.code, save.openingPaise);
    return { ...books, accounts, openings };
  };
}

export function withoutAccount(code: number) {
  return (books: YearBooks): YearBooks => {
    const openings = new Map(books.openings);
    openings.delete(code);
    return { ...books, accounts: books.accounts.filter((a) => a.code !== code), openings };
  };
}

export function withActive(code: number, active: boolean) {
  return (books: YearBooks): YearBooks => ({
    ...books,
    accounts: books.accounts.map((a) => (a.code === code ? { ...a, active } : a)),
  });
}

/** The year's trial-balance difference (debit less credit). */
export function trialBalanceDifference(books: YearBooks): number {
  return trialBalance(books.accounts, balancesOf(books.accounts, books.openings, books.vouchers)).difference;
}

/** The closing that counts against deactivating or deleting, read for this account alone. */
export async function closingAcrossYears(account: Account): Promise<number> {
  return closingThatCounts(await accountYearFigures(await booksConnection(), account));
}

export async function deleteFacts(account: Account): Promise<DeleteFacts> {
  const books = await booksConnection();
  const [usage, figures] = await Promise.all([
    accountUsage(books, account.code),
    accountYearFigures(books, account),
  ]);
  return { usage, closing: closingThatCounts(figures) };
}

/** The closed years holding a non-zero opening for the account, read for it alone. */
export async function closedYearsHoldingOpening(code: number): Promise<string[]> {
  return closedYearsWithOpening(await booksConnection(), code);
}

export async function writeActive(code: number, active: boolean): Promise<void> {
  await setAccountActive(await booksConnection(), code, active);
}

export async function deleteAccount(code: number): Promise<void> {
  await removeAccount(await booksConnection(), code);
}
