// A PC for the state's tests against a real nivakha-host: organisations with books of their own
// (the two system accounts, income 101, a year 2025-26, a profile), users with their roles in them,
// written through the data layer over whatever transport the test has set up.
import { chart } from '../data/books.fixture';
import type { Connection } from '../data/connection';
import type { ChartAccount } from '../data/ops/accounts';
import { addOrganisationFile, ensureOrganisationListed, setAccess } from '../data/ops/organisations';
import { saveProfile } from '../data/ops/profile';
import { seedNewBooks } from '../data/ops/seeding';
import { addUser } from '../data/ops/users';
import { createVouchers, type NewVoucher } from '../data/ops/vouchers';
import type { Profile, Role } from '../data/types';

export const AT = '2026-03-01T09:00:00';

export function profile(nameEn: string, shortName = ''): Profile {
  return {
    nameGu: nameEn,
    nameEn,
    addrGu: '',
    addrEn: '',
    cityGu: '',
    cityEn: 'Anand',
    pin: '',
    phone1: '',
    phone2: '',
    email: '',
    regNo: '',
    pan: '',
    g80: '',
    signGu: '',
    signEn: '',
    shortName,
    logo: '',
  };
}

const CHART: ChartAccount[] = chart.map(({ code, nameGu, nameEn, narrationGu, narrationEn, group }) => ({
  code,
  nameGu,
  nameEn,
  narrationGu,
  narrationEn,
  group: group!,
}));

/** A cash receipt of `paise` into income 101 on `date`. */
export function receipt(yearId: number, no: number, paise: number, date = '2025-04-10'): NewVoucher {
  return {
    yearId,
    no,
    date,
    type: 'receipt',
    mode: 'cash',
    narration: `receipt ${no}`,
    createdBy: null,
    createdAt: `${date}T10:00:00`,
    lines: [
      { accountCode: 1999, debit: paise, credit: 0 },
      { accountCode: 101, debit: 0, credit: paise },
    ],
  };
}

/** Seeds books with the chart, the year 2025-26, a profile and `vouchers` receipts; returns the year id. */
export async function seedOrganisation(
  books: Connection,
  org: { nameEn: string; shortName?: string; vouchers?: number },
): Promise<number> {
  const year = await seedNewBooks(books, { yearLabel: '2025-26', chart: CHART });
  await saveProfile(books, profile(org.nameEn, org.shortName ?? ''), AT);
  const count = org.vouchers ?? 0;
  for (let from = 1; from <= count; from += 500) {
    const batch = Array.from({ length: Math.min(500, count - from + 1) }, (_, i) =>
      receipt(year.id, from + i, 10_000 + i),
    );
    await createVouchers(books, batch);
  }
  return year.id;
}

/** Lists a books file in the system file under `name` and returns its id. */
export async function listOrganisation(system: Connection, file: string, name: string): Promise<number> {
  if (file === 'vahro.db') {
    await ensureOrganisationListed(system, file, AT);
    await system.execute('UPDATE organisation_file SET name = $1 WHERE file = $2', [name, file]);
    const rows = await system.select<{ id: number }>('SELECT id FROM organisation_file WHERE file = $1', [
      file,
    ]);
    return rows[0]!.id;
  }
  return addOrganisationFile(system, file, name, AT);
}

/** A user with a role in each of the organisations given (by organisation_file id); returns the id. */
export async function addPcUser(
  system: Connection,
  user: { name: string; login: string; role: Role },
  roles: Readonly<Record<number, Role>>,
): Promise<number> {
  const id = await addUser(system, { ...user, pinHash: '!', lang: 'en', createdAt: AT });
  for (const [organisationId, role] of Object.entries(roles)) {
    await setAccess(system, { userId: id, organisationId: Number(organisationId), role, active: true });
  }
  return id;
}
