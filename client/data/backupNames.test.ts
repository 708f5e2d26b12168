import { describe, expect, it } from 'vitest';
import {
  backupDue,
  backupFileName,
  backupsOf,
  daysSince,
  fileNameOf,
  folderOf,
  isBackupKey,
  newBackupKey,
  pruneAutoBackups,
  readAutoCopyName,
  systemCompanion,
} from './backupNames';
import type { BackupListing } from './ops/backups';

describe('backup file names', () => {
  it.each([
    [
      'a manual backup of the first organisation',
      { auto: false, number: 1, key: 'ab12cd34', short: 'ABC' },
      '001-ABC-20260312-101502.db',
    ],
    [
      'an automatic copy with its key',
      { auto: true, number: 7, key: 'ab12cd34', short: 'SVT' },
      'auto-007-kab12cd34-SVT-20260312-101502.db',
    ],
    [
      'an automatic copy without a key',
      { auto: true, number: 12, key: null, short: 'VAHRO' },
      'auto-012-VAHRO-20260312-101502.db',
    ],
    [
      'an invalid key is left out',
      { auto: true, number: 2, key: 'AB12CD34', short: 'X' },
      'auto-002-X-20260312-101502.db',
    ],
    [
      'a short name cannot lead out of the folder',
      { auto: false, number: 1, key: null, short: '../a\\b:c' },
      '001-.._a_b_c-20260312-101502.db',
    ],
  ])('%s', (_case, parts, name) => {
    expect(backupFileName({ ...parts, stamp: '20260312-101502' })).toBe(name);
  });

  it('puts the system file beside the backup, and splits paths of either kind', () => {
    expect(systemCompanion('/media/usb/001-ABC-20260312-101502.db')).toBe(
      '/media/usb/001-ABC-20260312-101502.system.db',
    );
    expect(systemCompanion('E:\\old\\COPY.DB')).toBe('E:\\old\\COPY.system.db');
    expect([folderOf('/media/usb/a.db'), fileNameOf('/media/usb/a.db')]).toEqual(['/media/usb', 'a.db']);
    expect([folderOf('E:\\a.db'), fileNameOf('E:\\a.db')]).toEqual(['E:', 'a.db']);
    expect(folderOf('/a.db')).toBe('/');
  });

  it('makes keys of 8 lower-case hexadecimal digits and knows a valid one', () => {
    expect(newBackupKey(() => Uint8Array.from([0, 15, 160, 255]))).toBe('000fa0ff');
    expect(isBackupKey(newBackupKey())).toBe(true);
    for (const bad of ['ABCDEF12', 'abcdef1', 'abcdef123', 'abcdefgh', '', null])
      expect(isBackupKey(bad)).toBe(false);
  });
});

describe('reading an automatic copy', () => {
  it.each([
    ['auto-007-kab12cd34-SVT-20260312-101502.db', { number: 7, key: 'ab12cd34', short: 'SVT', older: false }],
    ['auto-007-SVT-20260312-101502.db', { number: 7, key: null, short: 'SVT', older: true }],
    ['AUTO-007-svt-20260312-101502.DB', { number: 7, key: null, short: 'svt', older: true }],
    ['auto-007-k1234-SVT-20260312-101502.db', { number: 7, key: null, short: 'k1234-SVT', older: true }],
    ['auto-Seva-Trust-20250101-000000.db', { number: 1, key: null, short: 'Seva-Trust', older: true }],
  ])('%s', (name, read) => {
    expect(readAutoCopyName(name)).toMatchObject(read);
  });

  it.each([
    'auto-007-kab12cd34-SVT-20260312-101502.system.db',
    'auto-007-SVT-20260230-101502.db', // 30 February
    'auto-007-SVT-20260312-246000.db',
    '001-SVT-20260312-101502.db',
    'before-restore-20260312-101502-vahro.db',
    'auto-20260312-101502.db',
  ])('%s is not an automatic copy', (name) => {
    expect(readAutoCopyName(name)).toBeNull();
  });
});

let clock = 1_770_000_000;
const entry = (name: string, modified = clock++): BackupListing => ({
  name,
  path: `/b/${name}`,
  size: 4096,
  modified,
});
const stamp = (i: number) =>
  `202601${String(1 + Math.floor(i / 24)).padStart(2, '0')}-${String(i % 24).padStart(2, '0')}0000`;

describe('pruning', () => {
  it('keeps the newest 30 copies of each key, and of each number without a key', () => {
    const own = Array.from({ length: 31 }, (_, i) => entry(`auto-001-k11111111-A-${stamp(i)}.db`));
    const other = Array.from({ length: 30 }, (_, i) => entry(`auto-002-k22222222-B-${stamp(i)}.db`));
    const older = Array.from({ length: 32 }, (_, i) => entry(`auto-003-C-${stamp(i)}.db`));
    const listing = [...own, ...other, ...older, entry('001-A-20260101-000000.db')];
    expect(pruneAutoBackups(listing, own[30]!.path)).toEqual([own[0]!.path, older[1]!.path, older[0]!.path]);
    // The copy just written is never deleted, even when it sorts last.
    expect(pruneAutoBackups(own, own[0]!.path)).toEqual([]);
  });

  it('orders copies of the same stamp by newer modified time, then by name in reverse', () => {
    const a = entry('auto-001-k11111111-A-20260101-000000.db', 5);
    const b = entry('auto-001-k11111111-B-20260101-000000.db', 9);
    const c = entry('auto-001-k11111111-C-20260101-000000.db', 5);
    expect(pruneAutoBackups([a, b, c], null, 2)).toEqual([a.path]);
    expect(pruneAutoBackups([a, b, c], null, 1)).toEqual([c.path, a.path]);
  });
});

describe('the copies of an organisation', () => {
  it('are those with its key, and those without a key with its number and short name, marked older', () => {
    const listing = [
      entry('auto-002-kab12cd34-NEW-20260105-000000.db'),
      entry('auto-005-kab12cd34-MOVED-20260104-000000.db'),
      entry('auto-002-kffffffff-NEW-20260103-000000.db'),
      entry('auto-002-new-20260102-000000.db'),
      entry('auto-002-OTHER-20260101-000000.db'),
      entry('auto-NEW-20251231-000000.db'),
      entry('002-NEW-20251230-000000.db'),
    ];
    expect(
      backupsOf(listing, { number: 2, key: 'ab12cd34', short: 'NEW' }).map((c) => [c.name, c.olderName]),
    ).toEqual([
      ['auto-002-kab12cd34-NEW-20260105-000000.db', false],
      ['auto-005-kab12cd34-MOVED-20260104-000000.db', false],
      ['auto-002-new-20260102-000000.db', true],
    ]);
    expect(backupsOf(listing, { number: 1, key: null, short: 'new' }).map((c) => c.name)).toEqual([
      'auto-NEW-20251231-000000.db',
    ]);
  });
});

describe('when a backup is due', () => {
  it.each([
    [null, true],
    ['2026-03-12T10:00:00', false],
    ['2026-03-05T23:59:59', false],
    ['2026-03-04T00:00:00', true],
  ])('last backup %s on 12 March: due %s', (lastAt, due) => {
    expect(backupDue(lastAt, '2026-03-12')).toBe(due);
  });

  it('counts whole days between the dates', () => {
    expect(daysSince('2026-03-11T23:59:00', '2026-03-12')).toBe(1);
    expect(daysSince('2026-02-28T08:00:00', '2026-03-01')).toBe(1);
    expect(daysSince('2026-03-12T08:00:00', '2026-03-12')).toBe(0);
  });
});
