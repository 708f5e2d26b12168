// Data folders made ready for a test before the program sees them: written through the client's own data
// layer, with its bridge routed to a nivakha-host on that folder, which is stopped again before the test
// starts its own.
import { closeBooks, closeSystem, systemConnection, booksConnection } from '../../data/connections';
import { setTransport } from '../../data/host';
import { ensureOrganisationListed } from '../../data/ops/organisations';
import { saveProfile } from '../../data/ops/profile';
import { addUser } from '../../data/ops/users';
import { writeSetting } from '../../data/session';
import type { Connection } from '../../data/connection';
import type { Role } from '../../data/types';
import { systemAccounts } from '../../setup/newBooks';
import { newProfile, type Profile } from '../../setup/profileRules';
import { completeSetup, seedBooks } from '../../setup/setupData';
import { hashPin } from '../../auth/pinHash';
import { hashRecoveryCode } from '../../auth/recoveryCode';
import { HostProcess } from './host-process';
import { hostProgram, requireFile } from './paths';

export interface Files {
  system: Connection;
  books: Connection;
}

/** Runs `prepare` with both files of the data folder under `dataHome` (XDG_DATA_HOME) open. */
export async function prepareData<T>(dataHome: string, prepare: (files: Files) => Promise<T>): Promise<T> {
  const host = new HostProcess(requireFile(hostProgram), dataHome, () => undefined);
  setTransport(async (cmd, args) => {
    const reply = await host.invoke(cmd, args);
    if ('error' in reply) throw reply.error;
    return reply.ok;
  });
  try {
    const [system, books] = await Promise.all([systemConnection(), booksConnection()]);
    await ensureOrganisationListed(system, books.file, '2026-03-01T09:00:00');
    return await prepare({ system, books });
  } finally {
    await closeBooks();
    await closeSystem();
    setTransport(null);
    await host.stop();
  }
}

export const organisationProfile = (nameEn: string): Profile => ({
  ...newProfile(),
  nameGu: nameEn,
  nameEn,
  cityEn: 'Anand',
});

/** Books with a year, the two system accounts and a profile, and nobody in the system file. */
export async function booksWithoutUsers(files: Files, nameEn: string): Promise<void> {
  await seedBooks(files.books, systemAccounts, '2025-26');
  await saveProfile(files.books, organisationProfile(nameEn), '2026-03-01T09:00:00');
}

/** A PC after first run: one organisation kept in English only, and its admin. Returns the admin's id. */
export async function setUpPc(
  files: Files,
  admin: { name: string; login: string; pin: string },
  orgName = 'Village Water Trust',
): Promise<number> {
  await seedBooks(files.books, systemAccounts, '2025-26');
  const done = await completeSetup(
    organisationProfile(orgName),
    { ...admin, pin2: admin.pin },
    'en',
    new Date(2026, 2, 1, 9, 0),
    { iterations: 1000 },
  );
  if (done.kind !== 'ok') throw new Error('the PC could not be set up');
  // Kept in English only, as first run offers: the screens' tests read its English texts and forms.
  await writeSetting(files.books, 'config.englishOnly', '1');
  await files.system.execute("DELETE FROM setting WHERE key = 'session.user_id'");
  await files.books.execute("DELETE FROM setting WHERE key = 'session.user_id'");
  return done.user.id;
}

/** Another user with access to the first organisation. */
export async function addPcUser(
  files: Files,
  user: { name: string; login: string; pin: string; role: Role; mustChangePin?: boolean },
): Promise<number> {
  const id = await addUser(files.system, {
    name: user.name,
    login: user.login,
    role: user.role,
    pinHash: await hashPin(user.pin, 1000),
    lang: 'en',
    createdAt: '2026-03-01T09:10:00',
  });
  if (user.mustChangePin)
    await files.system.execute('UPDATE user SET must_change_pin = 1 WHERE id = $1', [id]);
  await files.system.execute(
    'INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES ($1, 1, $2, 1)',
    [id, user.role],
  );
  return id;
}

/** Stores the hash of a known recovery code, as making one does. */
export async function storeRecoveryCode(files: Files, code: string): Promise<void> {
  await writeSetting(files.system, 'recovery.hash', await hashRecoveryCode(code, 1000));
}
