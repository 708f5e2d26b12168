// An organisation with its books, opened in the real program's window for the report tests: a
// fresh home folder, the profile (short name ABC, with a logo), the year 2025-26, the accounts with
// their openings and the vouchers written through the books' voucher statement, and Asha Patel
// (admin) signed in with the organisation open.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { expect } from 'vitest';
import { requireFile, windowProgram } from './paths';
import { Driver } from './webdriver';
import { until } from './windowSteps';

/** A one-pixel PNG logo, as the profile stores it. */
export const LOGO =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

export interface BookAccount {
  code: number;
  group: string;
  side: 'DR' | 'CR';
  name: string;
  narration?: string;
  opening?: number;
}

export interface BookVoucher {
  no: number;
  date: string;
  type: 'receipt' | 'payment' | 'transfer';
  narration: string;
  /** [account, debit, credit] in paise. */
  lines: [number, number, number][];
  /** Cancelled with this reason. */
  cancelled?: string;
}

export interface Books {
  accounts: BookAccount[];
  vouchers: BookVoucher[];
}

export interface BooksRun {
  driver: Driver;
  home: string;
  /** An empty folder outside the data folder, for what the program writes. */
  out: string;
}

export async function openBooks(books: Books, cleanups: Array<() => Promise<void>>): Promise<BooksRun> {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-books-'));
  const out = path.join(home, 'out');
  mkdirSync(out);
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
  const driver = await Driver.start(requireFile(windowProgram), env);
  cleanups.push(async () => {
    await driver.stop();
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });
  await driver.waitForBridge();
  await until(driver, "return window.nivakhaApp?.current.phase === 'setup';", 'first-run setup');
  const vouchers = books.vouchers.map((v) => ({
    year_id: 1,
    voucher_no: v.no,
    date: v.date,
    type: v.type,
    mode: v.type === 'transfer' ? null : 'cash',
    narration: v.narration,
    created_at: `${v.date}T10:00:00`,
    lines: v.lines.map(([account, debit, credit]) => ({ account, debit, credit })),
  }));
  const cancelled = books.vouchers
    .filter((v) => v.cancelled)
    .map((v) => [v.no, v.cancelled, `${v.date}T16:30:00`]);
  const opened = await driver.executeAsync<string>(
    `
    const [accounts, vouchers, cancelled, logo] = arguments;
    const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = (file, query, values = []) => host.invoke('db_execute', { file, query, values });
    (async () => {
      await run('vahro.db', "INSERT INTO organisation (id, name_gu, name_en, addr_en, city_en, pin, phone1, email, reg_no, pan, sign_en, short_name, logo) " +
        "VALUES (1, 'સેવા ટ્રસ્ટ', 'Shri Seva Trust', 'Station Road', 'Surat', '395003', '9825012345', 'seva@example.org', 'E/1234/Surat', 'AAATS1234F', 'SECRETARY-MANAGER', 'ABC', $1)", [logo]);
      await run('vahro.db', "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')");
      for (const a of accounts) {
        await run('vahro.db',
          "INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, is_new, year_id, opening_paise) " +
          "VALUES ($1, $2, $2, $3, $3, $4, $5, 1, 1, $6)", [a.code, a.name, a.narration ?? '', a.group, a.side, a.opening ?? 0]);
      }
      await run('vahro.db',
        "INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, source_ref, import_flags, lines_json) " +
        "SELECT json_extract(value, '$.year_id'), json_extract(value, '$.voucher_no'), json_extract(value, '$.date'), json_extract(value, '$.type'), " +
        "json_extract(value, '$.mode'), json_extract(value, '$.narration'), NULL, json_extract(value, '$.created_at'), NULL, NULL, " +
        "json_extract(value, '$.lines') FROM json_each($1)", [JSON.stringify(vouchers)]);
      for (const [no, reason, at] of cancelled) {
        await run('vahro.db', 'UPDATE voucher SET void = 1, void_reason = $1, voided_at = $2 WHERE voucher_no = $3', [reason, at, no]);
      }
      await run('system', "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('Asha Patel', 'asha', 'admin', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) SELECT id, 1, 'admin' FROM user");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Asha Patel', login: 'asha', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
      await app.current.chooseOrganisation(app.current.organisations[0]);
    })().then(() => done('opened'), (e) => done(String(e)));`,
    [books.accounts, vouchers, cancelled, LOGO],
  );
  expect(opened).toBe('opened');
  await until(driver, 'return window.nivakhaApp.current.year !== null;', 'the year');
  return { driver, home, out };
}
