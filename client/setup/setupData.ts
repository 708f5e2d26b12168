// Making new books: seeding an empty books file, the first run that creates the first admin, and adding a
// further organisation in a books file of its own.
import { localTimestamp } from '../domain/dates';
import type { Connection } from '../data/connection';
import { bothConnections, openOtherBooks, systemConnection } from '../data/connections';
import {
  addOrganisationFile,
  ensureOrganisationListed,
  grantFirstOrganisation,
  listAccess,
  listOrganisationFiles,
  nameFirstOrganisation,
  nextOrganisationFile,
  setAccess,
} from '../data/ops/organisations';
import { saveProfile } from '../data/ops/profile';
import { isBooksEmpty, type SeedAccount, seedNewBooks } from '../data/ops/seeding';
import { mirrorUsers } from '../data/ops/userMove';
import {
  addUserWithAccess,
  listUsers,
  pinHashOf,
  setPin,
  setupRowWritten,
  setUserName,
} from '../data/ops/users';
import { deleteSetting, SESSION_USER_KEY, setSessionUser, writeSetting } from '../data/session';
import type { User, YearRecord } from '../data/types';
import type { Lang } from '../text/catalogue';
import { setupEvent } from '../auth/events';
import { cleanLogin, cleanName, newUserErrors, type NewUserErrors } from '../auth/inputRules';
import { hashPin, pinHashIterations, verifyPin, type HashOptions } from '../auth/pinHash';
import { strongRandomBytes } from '../auth/random';
import { writeSignInEvent } from '../auth/signInData';
import {
  hasErrors,
  profileErrors,
  withGujaratiFromEnglish,
  type Profile,
  type ProfileErrors,
} from './profileRules';

export const SETUP_DONE = 'setup has already been done';

/**
 * Seeds books without accounts with the first year (or the year a stopped seeding left) and the chart, each
 * account with a zero opening; refuses books that hold any account.
 */
export function seedBooks(
  books: Connection,
  chart: readonly SeedAccount[],
  yearLabel: string,
): Promise<YearRecord> {
  return seedNewBooks(books, { yearLabel, chart });
}

export interface AdminInput {
  name: string;
  login: string;
  pin: string;
  pin2: string;
}

export interface SetupErrors {
  profile: ProfileErrors;
  admin: NewUserErrors;
}

/** The checks of first run: the profile's, and the admin's with no login taken yet. Null when none fails. */
export function setupErrors(profile: Profile, admin: AdminInput): SetupErrors | null {
  const errors = { profile: profileErrors(profile), admin: newUserErrors(admin, []) };
  return hasErrors(errors.profile) || hasErrors(errors.admin) ? errors : null;
}

export type SetupResult = { kind: 'ok'; user: User } | { kind: 'errors'; errors: SetupErrors };

/**
 * What one wizard keeps between its tries of Finish: the login of the admin it set out to create. A try
 * that failed after creating the admin leaves that admin in the system file; the next try of the same
 * wizard finds it by this login and completes what is missing. A new wizard (after a restart) starts with
 * nothing, so no earlier admin is taken over: that admin signs in instead.
 */
export interface SetupAttempt {
  login: string | null;
}

export const newSetupAttempt = (): SetupAttempt => ({ login: null });

export interface SetupOptions extends HashOptions {
  attempt?: SetupAttempt;
}

/**
 * The admin an earlier try of this wizard created under the login typed now, or null on a system file
 * without users. Any other user means setup has been done.
 */
async function adminLeftBehind(
  system: Connection,
  attempt: SetupAttempt | undefined,
  login: string,
): Promise<User | null> {
  const users = await listUsers(system);
  if (users.length === 0) return null;
  const [only] = users;
  if (users.length === 1 && only && attempt?.login === login && only.login === login) return only;
  throw new Error(SETUP_DONE);
}

/**
 * Creates the first admin together with the organisation's profile in the books file in view, and the
 * `setup` row. Fails with "setup has already been done" once the system file has a user, unless it is the
 * admin an earlier try of the same wizard (`attempt`) created: then only the missing steps are made, and
 * the name and PIN typed now are stored. The PIN is hashed before anything is written, so a failure there
 * leaves the files as they were. Every write after the admin's can be made again without harm.
 */
export async function completeSetup(
  profile: Profile,
  admin: AdminInput,
  lang: Lang,
  now: Date,
  { attempt, iterations = pinHashIterations, random = strongRandomBytes }: SetupOptions = {},
): Promise<SetupResult> {
  const { books, system } = await bothConnections();
  const name = cleanName(admin.name);
  const login = cleanLogin(admin.login);
  const left = await adminLeftBehind(system, attempt, login);
  const errors = setupErrors(profile, admin);
  if (errors) return { kind: 'errors', errors };

  const at = localTimestamp(now);
  // The hash an earlier try stored is kept while it still fits the PIN typed now.
  const stored = left === null ? null : await pinHashOf(system, left.id);
  const pinHash =
    stored !== null && (await verifyPin(admin.pin, stored))
      ? stored
      : await hashPin(admin.pin, iterations, random);
  await saveProfile(books, profile, at);
  let id: number;
  if (left === null) {
    if (attempt) attempt.login = login;
    // The admin arrives with access to these books in the same statement, or not at all.
    await ensureOrganisationListed(system, books.file, at);
    const here = (await listOrganisationFiles(system)).find((file) => file.file === books.file);
    if (!here) throw new Error(`organisation file ${books.file} is not listed`);
    id = await addUserWithAccess(system, { name, login, role: 'admin', pinHash, lang, createdAt: at }, [
      { organisationId: here.id, role: 'admin' },
    ]);
  } else {
    id = left.id;
    if (pinHash !== stored) await setPin(system, id, pinHash, false);
    if (left.name !== name) await setUserName(system, id, name);
  }
  const users = await listUsers(system);
  await mirrorUsers(books, users);
  await grantFirstOrganisation(system);
  await nameFirstOrganisation(system, { en: profile.nameEn, gu: profile.nameGu });
  await setSessionUser(id);
  if (!(await setupRowWritten(system, id))) await writeSignInEvent(system, setupEvent(id, now));
  const user = users.find((candidate) => candidate.id === id);
  if (!user) throw new Error(`user ${id} was not added`);
  return { kind: 'ok', user };
}

export interface NewOrganisation {
  profile: Profile;
  englishOnly: boolean;
  yearLabel: string;
  chart: readonly SeedAccount[];
}

export type AddOrganisationResult =
  | { kind: 'ok'; file: string; id: number }
  | { kind: 'errors'; errors: ProfileErrors }
  | { kind: 'notAllowed' }
  | { kind: 'noFile' };

/** Whether the user may add organisations: active, and admin in at least one listed organisation. */
async function mayAddOrganisations(system: Connection, userId: number): Promise<boolean> {
  const [users, access, files] = await Promise.all([
    listUsers(system),
    listAccess(system),
    listOrganisationFiles(system),
  ]);
  if (!users.some((user) => user.id === userId && user.active)) return false;
  const listed = new Set(files.filter((file) => !file.archived).map((file) => file.id));
  return access.some(
    (row) => row.userId === userId && row.active && row.role === 'admin' && listed.has(row.organisationId),
  );
}

/**
 * The books of a new organisation, opened (and so created, with their schema) under the next free name.
 * A name whose file already holds books although it is not listed (left by an add that failed half-way) is
 * passed over: seeding would refuse it, and every later add would stop at the same name.
 */
async function openNewBooks(listed: readonly { file: string }[]): Promise<Connection | null> {
  const passed: { file: string }[] = [];
  for (;;) {
    const file = nextOrganisationFile([...listed, ...passed]);
    if (file === null) return null;
    const books = await openOtherBooks(file);
    try {
      if (await isBooksEmpty(books)) return books;
    } catch (failure) {
      await books.close();
      throw failure;
    }
    await books.close();
    passed.push({ file });
  }
}

/**
 * Adds an organisation in a new books file: seeded with the chart and year, its profile, English only when
 * asked, the users' name copies; then listed, with the actor as its admin. Every connection opened for the
 * new file is closed again, whatever happens.
 */
export async function addOrganisation(
  actor: { id: number },
  organisation: NewOrganisation,
  now: Date,
): Promise<AddOrganisationResult> {
  const system = await systemConnection();
  if (!(await mayAddOrganisations(system, actor.id))) return { kind: 'notAllowed' };
  const profile = organisation.englishOnly
    ? withGujaratiFromEnglish(organisation.profile)
    : organisation.profile;
  const errors = profileErrors(profile);
  if (hasErrors(errors)) return { kind: 'errors', errors };

  const books = await openNewBooks(await listOrganisationFiles(system));
  if (books === null) return { kind: 'noFile' };
  const at = localTimestamp(now);
  try {
    // The name copies come first so that the new file's audit rows can name the actor, like every change
    // made in an open organisation.
    await mirrorUsers(books, await listUsers(system));
    await writeSetting(books, SESSION_USER_KEY, String(actor.id));
    await seedBooks(books, organisation.chart, organisation.yearLabel);
    await saveProfile(books, profile, at);
    if (organisation.englishOnly) await writeSetting(books, 'config.englishOnly', '1');
    await deleteSetting(books, SESSION_USER_KEY);

    await writeSetting(system, SESSION_USER_KEY, String(actor.id));
    const id = await addOrganisationFile(system, books.file, { en: profile.nameEn, gu: profile.nameGu }, at);
    await setAccess(system, { userId: actor.id, organisationId: id, role: 'admin', active: true });
    return { kind: 'ok', file: books.file, id };
  } finally {
    // A failure to close must not hide the failure that ended the add; the host closes the file at its end.
    await books.close().catch(() => undefined);
  }
}
