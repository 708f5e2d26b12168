// The reads and writes of a session's turning points: after sign-in, opening an organisation, going
// back to the all-organisations home, and locking. The application state calls these and then
// changes what is shown.
import { localTimestamp } from '../domain/dates';
import {
  booksConnection,
  systemConnection,
  useBooksFile as chooseBooksFile,
  withOpenBooks,
} from '../data/connections';
import { settleBackupUnderWay } from '../data/ops/backups';
import { keepGujaratiNameOfFile, listAccess, listOrganisationFiles } from '../data/ops/organisations';
import { readProfile } from '../data/ops/profile';
import { isBooksEmpty } from '../data/ops/seeding';
import { listYears } from '../data/ops/years';
import type { Profile, YearRecord } from '../data/types';
import { listUsers, setUserLanguage } from '../data/ops/users';
import { clearBooksPins, mirrorUsers } from '../data/ops/userMove';
import { deleteSetting, SESSION_USER_KEY, setSessionUser, writeEvent, writeSetting } from '../data/session';
import { lockEvent } from '../auth/events';
import type { Config, Lang, LockReason, Organisation } from './app';
import { readConfig } from './config';
import { rememberOpened } from './closeWork';
import { openableOrganisations } from './rules';

/** Stores the language on the user when it differs from the stored one. */
export async function storeUserLanguage(userId: number, lang: Lang): Promise<void> {
  await setUserLanguage(await systemConnection(), userId, lang);
}

/** The organisations the user may open, in list order, each with the user's role there. */
export async function organisationsOf(userId: number): Promise<Organisation[]> {
  const system = await systemConnection();
  const [files, access] = await Promise.all([listOrganisationFiles(system), listAccess(system)]);
  return openableOrganisations(
    files,
    access.filter((a) => a.userId === userId),
  );
}

/** Leaving the books for the all-organisations home: nobody acts in them any more, and they close. */
export async function leaveBooks(): Promise<void> {
  await withOpenBooks((books) => deleteSetting(books, SESSION_USER_KEY));
}

/** A signed-in user with nothing to open: the session ends before it began. */
export async function endSessionWithoutAccess(): Promise<void> {
  await setSessionUser(null);
  await withOpenBooks(async () => undefined);
}

export interface OpenedOrganisation {
  config: Config;
  /** The organisation as listed, with the Gujarati name its books give. */
  organisation: Organisation;
}

/** Makes the organisation's file the books in view and prepares it for this user. */
export async function openOrganisation(
  organisation: Organisation,
  userId: number,
  now: Date = new Date(),
): Promise<OpenedOrganisation> {
  await chooseBooksFile(organisation.file);
  const books = await booksConnection();
  rememberOpened(organisation.file);
  // A backup a crash interrupted is settled before anything reads its date.
  await settleBackupUnderWay(books).catch(() => undefined);
  await setSessionUser(userId);
  const system = await systemConnection();
  await clearBooksPins(books, localTimestamp(now));
  await mirrorUsers(books, await listUsers(system));
  await writeSetting(system, 'org.last', organisation.file);
  await writeSetting(system, `org.last.${userId}`, organisation.file).catch(() => undefined);
  // The list learns the Gujarati name from the books (nothing is written when it knows it already);
  // a list that cannot be written still opens them.
  const nameGu = (await readProfile(books))?.nameGu.trim() ?? '';
  if (nameGu !== '') await keepGujaratiNameOfFile(system, organisation.file, nameGu).catch(() => undefined);
  return {
    config: await readConfig(books),
    organisation: nameGu === '' ? organisation : { ...organisation, nameGu },
  };
}

/** The lock's history row and the end of the session user; failures are the caller's to ignore. */
export async function lockWrites(userId: number, reason: LockReason, now: Date = new Date()): Promise<void> {
  try {
    const event = lockEvent(userId, reason, now);
    await writeEvent(await systemConnection(), {
      at: event.at,
      userId: event.userId,
      action: event.action,
      entity: event.entity,
      entityId: event.entityId,
      data: { reason },
    });
  } finally {
    await setSessionUser(null);
  }
}

/** What the frame keeps of the books in view: the profile, the years and whether the books are empty. */
export interface BooksView {
  file: string;
  org: Profile | null;
  years: YearRecord[];
  dbEmpty: boolean;
}

export async function loadOpenBooks(): Promise<BooksView> {
  const books = await booksConnection();
  const [org, years, dbEmpty] = await Promise.all([
    readProfile(books),
    listYears(books),
    isBooksEmpty(books),
  ]);
  return { file: books.file, org, years, dbEmpty };
}
