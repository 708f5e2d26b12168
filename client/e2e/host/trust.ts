// A small trust for the browser tests of the bookkeeping screens: its books made once per test
// file as a template (a chart, openings, and the vouchers a file asks for), copied for each test,
// and the program started on the copy with one of its users signed in and a screen open.
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { expect } from 'vitest';
import { saveAccount } from '../../data/ops/accounts';
import { writeOpenings } from '../../data/ops/openings';
import { listYears } from '../../data/ops/years';
import type { AccountGroup } from '../../data/types';
import { type AppRun, appState, callApp, dismissWelcome, startApp, waitForBooks, waitForPhase } from './app';
import { addPcUser, type Files, prepareData, setUpPc } from './prepared';

export interface TrustUser {
  id: number;
  name: string;
  login: string;
  role: string;
}

/**
 * The chart: 101 Donations (default narration "Donation received"), 102 Rent received, 201
 * Electricity, 202 Repairs, 301 Bank of Baroda, 302 State Bank, 1500 Petty cash box (liquid), and
 * the system accounts. Openings: cash ₹1,000, Bank of Baroda ₹5,000, the general fund ₹6,000.
 * Asha is admin, Mira manager, Dev data entry.
 */
export async function prepareTrust(
  dir: string,
  more?: (files: Files, yearId: number) => Promise<void>,
): Promise<Record<string, TrustUser>> {
  const users: Record<string, TrustUser> = {};
  await prepareData(dir, async (files) => {
    users.asha = {
      id: await setUpPc(files, { name: 'Asha Patel', login: 'asha', pin: '1234' }),
      name: 'Asha Patel',
      login: 'asha',
      role: 'admin',
    };
    for (const [login, name, role] of [
      ['mira', 'Mira Shah', 'manager'],
      ['dev', 'Dev Joshi', 'dataEntry'],
    ] as const) {
      users[login] = { id: await addPcUser(files, { name, login, pin: '1234', role }), name, login, role };
    }
    const { books } = files;
    const yearId = (await listYears(books))[0]!.id;
    const add = (code: number, group: AccountGroup, nameEn: string, narrationEn = '') =>
      saveAccount(
        books,
        { code, group, nameEn, nameGu: nameEn, narrationGu: narrationEn, narrationEn },
        { isNew: true, yearId, openingPaise: 0 },
      );
    await add(101, 'income', 'Donations', 'Donation received');
    await add(102, 'income', 'Rent received');
    await add(201, 'expense', 'Electricity');
    await add(202, 'expense', 'Repairs');
    await add(301, 'bank', 'Bank of Baroda');
    await add(302, 'bank', 'State Bank');
    await add(1500, 'liquid', 'Petty cash box');
    await writeOpenings(books, yearId, [
      [1999, 100_000],
      [301, 500_000],
      [505, 600_000],
    ]);
    await more?.(files, yearId);
  });
  return users;
}

/** Starts the program on a copy of the template, signs `login` in and opens `screen`. */
export async function openScreen(
  browser: Browser,
  cleanups: Array<() => Promise<void>>,
  template: { dir: string; users: Record<string, TrustUser> },
  login: string,
  screen: string,
  options: { today?: string; before?: (page: Page) => Promise<void> } = {},
): Promise<AppRun> {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-trust-run-'));
  cpSync(template.dir, dataHome, { recursive: true });
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  const run = await startApp(browser, cleanups, {
    dataHome,
    prepare: async (page) => {
      await page.clock.setFixedTime(new Date(`${options.today ?? '2025-06-15'}T10:00:00`));
      await options.before?.(page);
    },
  });
  const { page } = run;
  await waitForPhase(page, 'signIn');
  await dismissWelcome(page);
  const user = template.users[login]!;
  await callApp(page, 'signedIn', { ...user, active: true, mustChangePin: false, lang: 'en' });
  await waitForPhase(page, 'adminHome');
  await callApp(page, 'chooseOrganisation', (await appState(page)).organisations[0]);
  await waitForPhase(page, 'app');
  await waitForBooks(page);
  await callApp(page, 'go', screen);
  cleanups.push(async () => expect(run.errors).toEqual([]));
  return run;
}
