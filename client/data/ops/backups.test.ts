// The data layer's backup operations against a real nivakha-host: copies by VACUUM INTO into the
// backup folder, the listing, and the summary of a staged backup.

import { afterAll, expect, it } from 'vitest';
import { chart } from '../books.fixture';
import { booksConnection, systemConnection } from '../connections';
import { startTestHost } from '../testHost';
import type { AccountGroup } from '../types';
import {
  backupDir,
  backupStamp,
  discardStagedBackup,
  joinPath,
  listBackups,
  NEWEST_BOOKS_VERSION,
  readStagedSummary,
  stageBackup,
  stagedHasSystem,
  vacuumInto,
} from './backups';
import { saveProfile } from './profile';
import { seedNewBooks } from './seeding';
import { createVouchers } from './vouchers';
import { addUser } from './users';

const host = startTestHost();
afterAll(() => host.stop());

it('copies the books and the system file into the backup folder, and summarises the staged copy', async () => {
  const books = await booksConnection();
  const system = await systemConnection();
  const year = await seedNewBooks(books, {
    yearLabel: '2025-26',
    chart: chart.map((a) => ({ ...a, group: a.group as AccountGroup })),
  });
  await saveProfile(books, {
    nameGu: 'ગ્રામ ટ્રસ્ટ',
    nameEn: 'Village Trust',
    addrGu: '',
    addrEn: '',
    cityGu: '',
    cityEn: '',
    pin: '',
    phone1: '',
    phone2: '',
    email: '',
    regNo: '',
    pan: '',
    g80: '',
    signGu: '',
    signEn: '',
    shortName: 'VT',
    logo: '',
  });
  await createVouchers(books, [
    {
      yearId: year.id,
      no: 1,
      date: '2025-04-02',
      type: 'receipt',
      mode: 'cash',
      narration: '',
      createdBy: null,
      createdAt: '2025-04-02T10:00:00',
      lines: [
        { accountCode: 1999, debit: 100, credit: 0 },
        { accountCode: 101, debit: 0, credit: 100 },
      ],
    },
  ]);
  await addUser(system, {
    name: 'Asha',
    login: 'asha',
    role: 'admin',
    pinHash: 'x',
    lang: 'en',
    createdAt: '2025-04-01T09:00:00',
  });

  const folder = await backupDir();
  expect(folder).toBe(`${host.dataFolder}/backups`);
  const path = joinPath(folder, `001-VT-${backupStamp('2026-03-12T10:15:02')}.db`);
  expect(path).toBe(`${folder}/001-VT-20260312-101502.db`);
  await vacuumInto(books, path);
  await vacuumInto(system, path.replace(/\.db$/, '.system.db'));
  expect((await listBackups()).map((b) => b.name)).toEqual(['001-VT-20260312-101502.db']);
  await expect(vacuumInto(books, joinPath(host.dataFolder, 'copy.db'))).rejects.toBe('not allowed');

  expect(await readStagedSummary()).toBeNull();
  await stageBackup(path);
  expect(await stagedHasSystem()).toBe(true);
  expect(await readStagedSummary()).toEqual({
    version: NEWEST_BOOKS_VERSION,
    nameGu: 'ગ્રામ ટ્રસ્ટ',
    nameEn: 'Village Trust',
    years: ['2025-26'],
    vouchers: 1,
    users: 0,
    trustKey: null,
  });
  expect(host.sentOf('db_close').map((a) => a.file)).toEqual(['staged']);
  await discardStagedBackup();
  expect(await readStagedSummary()).toBeNull();
});
