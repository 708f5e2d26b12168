// A PC of two organisations and five people for the browser tests of users, access and contacts: made
// once per test file as a template, copied for each test, and the program started on the copy with one
// of them signed in.
//
//                 Village Water Trust (1, vahro.db)   Seva Trust (2, org-002.db)   role on the PC
//   Asha Patel    admin                               admin                        admin
//   Kiran Rao     admin                               –                            manager
//   Mira Shah     manager                             –                            manager
//   Dev Joshi     data entry                          data entry                   dataEntry
//   Om Trivedi    –                                   manager                      manager
//
// Contacts: Ramesh Patel (president, "+91 98250 12345") and Sita Shah (treasurer) of the Village Water
// Trust, Hari Desai (trustee) of the Seva Trust.
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { expect } from 'vitest';
import { addContact, normaliseContact, type ContactFields } from '../../data/ops/contacts';
import { systemAccounts } from '../../setup/newBooks';
import { addOrganisation } from '../../setup/setupData';
import { type AppRun, appState, callApp, dismissWelcome, startApp, waitForPhase } from './app';
import { addPcUser, organisationProfile, prepareData, setUpPc } from './prepared';

export interface Person {
  id: number;
  name: string;
  login: string;
  role: string;
}

export const A = 1;
export const B = 2;
export const TRUST_A = 'Village Water Trust';
export const TRUST_B = 'Seva Trust';

const contact = (name: string, role: ContactFields['role'], phone1 = ''): ContactFields =>
  normaliseContact({ name, role, roleTitle: '', phone1, phone2: '', email: '', address: '', note: '' });

/** Makes the template in `dir` and answers the people by login. */
export async function preparePeople(dir: string): Promise<Record<string, Person>> {
  const people: Record<string, Person> = {};
  await prepareData(dir, async (files) => {
    const asha = await setUpPc(files, { name: 'Asha Patel', login: 'asha', pin: '1234' }, TRUST_A);
    people.asha = { id: asha, name: 'Asha Patel', login: 'asha', role: 'admin' };
    const added = await addOrganisation(
      { id: asha },
      {
        profile: organisationProfile(TRUST_B),
        englishOnly: false,
        yearLabel: '2025-26',
        chart: systemAccounts,
      },
      new Date(2026, 2, 1, 9, 30),
    );
    if (added.kind !== 'ok' || added.id !== B) throw new Error('the second organisation was not added');
    const more = [
      ['kiran', 'Kiran Rao', 'manager', [[A, 'admin']]],
      ['mira', 'Mira Shah', 'manager', [[A, 'manager']]],
      [
        'dev',
        'Dev Joshi',
        'dataEntry',
        [
          [A, 'dataEntry'],
          [B, 'dataEntry'],
        ],
      ],
      ['om', 'Om Trivedi', 'manager', [[B, 'manager']]],
    ] as const;
    for (const [login, name, role, access] of more) {
      const id = await addPcUser(files, { name, login, pin: '1234', role: access[0][1] });
      await files.system.execute('UPDATE user SET role = $1 WHERE id = $2', [role, id]);
      // addPcUser gives the first organisation; the table above decides.
      await files.system.execute(
        'UPDATE user_access SET organisation_file_id = $1, role = $2 WHERE user_id = $3',
        [access[0][0], access[0][1], id],
      );
      for (const [organisation, there] of access.slice(1))
        await files.system.execute(
          'INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES ($1, $2, $3, 1)',
          [id, organisation, there],
        );
      people[login] = { id, name, login, role };
    }
    await addContact(files.system, A, contact('Ramesh Patel', 'president', '+91 98250 12345'));
    await addContact(files.system, A, contact('Sita Shah', 'treasurer'));
    await addContact(files.system, B, contact('Hari Desai', 'trustee'));
    await files.system.execute("DELETE FROM setting WHERE key = 'session.user_id'");
  });
  return people;
}

export type Cleanups = Array<() => Promise<void>>;

/** Starts the program on a copy of the template with `person` signed in, on the all-organisations home. */
export async function startAs(
  browser: Browser,
  cleanups: Cleanups,
  template: string,
  person: Person,
): Promise<AppRun> {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-people-run-'));
  cpSync(template, dataHome, { recursive: true });
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  const run = await startApp(browser, cleanups, { dataHome });
  const { page } = run;
  await waitForPhase(page, 'signIn');
  await dismissWelcome(page);
  await callApp(page, 'signedIn', { ...person, active: true, mustChangePin: false, lang: 'en' });
  await waitForPhase(page, 'adminHome');
  cleanups.push(async () => expect(run.errors).toEqual([]));
  return run;
}

/** Opens the organisation of the list with that id. */
export async function openOrganisation(page: Page, id: number): Promise<void> {
  const organisation = (await appState(page)).organisations.find((o) => o.id === id);
  await callApp(page, 'chooseOrganisation', organisation);
  await waitForPhase(page, 'app');
}
