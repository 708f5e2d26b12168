import { describe, expect, it } from 'vitest';
import type { OrganisationFile, YearRecord } from '../data/types';
import { catalogue } from '../text/catalogue';
import {
  homeRole,
  isOlderOpenYear,
  lastFileToReopen,
  openableOrganisations,
  organisationLine,
  pageFills,
  shortNameOf,
  yearChipTitle,
  yearInView,
  yearOptionText,
} from './rules';

const t = catalogue.en;

function year(id: number, startYear: number, status: 'open' | 'closed'): YearRecord {
  const label = `${startYear}-${String((startYear + 1) % 100).padStart(2, '0')}`;
  return { id, label, start: `${startYear}-04-01`, end: `${startYear + 1}-03-31`, status, closedAt: null };
}

describe('the year in view', () => {
  const y23 = year(1, 2023, 'closed');
  const y24 = year(2, 2024, 'open');
  const y25 = year(3, 2025, 'open');

  it.each([
    ['the picked year', [y23, y24, y25], 1, y23],
    ['the open year with the latest start', [y25, y23, y24], null, y25],
    ['a picked id that no longer exists falls back', [y23, y24], 9, y24],
    ['the latest year when all are closed', [y23, { ...y24, status: 'closed' as const }], null, y24],
    ['none without years', [], null, null],
  ])('%s', (_case, years, picked, expected) => {
    expect(yearInView(years as YearRecord[], picked as number | null)?.id ?? null).toBe(expected?.id ?? null);
  });

  it('marks an open year as earlier only while a later open year exists', () => {
    expect([y24, y25, y23].map((y) => isOlderOpenYear(y, [y23, y24, y25]))).toEqual([true, false, false]);
  });

  it('labels the chip and its options', () => {
    expect(yearChipTitle(t, y24)).toBe('Financial year 2024-25 · 01-04-2024 – 31-03-2025');
    expect([yearOptionText(t, y23), yearOptionText(t, y24)]).toEqual(['2023-24 – closed', '2024-25']);
  });
});

describe('the organisation line and short name', () => {
  const profile = { nameGu: 'સેવા ટ્રસ્ટ', nameEn: 'Seva Trust', cityGu: '', cityEn: 'Surat' };
  it.each([
    ['name – city in English', 'en', profile, 'Seva Trust – Surat'],
    ['Gujarati name, English city when the Gujarati one is empty', 'gu', profile, 'સેવા ટ્રસ્ટ – Surat'],
    ['the name alone without a city', 'en', { ...profile, cityEn: ' ' }, 'Seva Trust'],
    ['noOrg without a profile', 'en', null, t.noOrg],
  ])('%s', (_case, lang, org, expected) => {
    const full = org && { ...org, addrGu: '', addrEn: '' };
    expect(organisationLine(t, lang as 'gu' | 'en', full as never)).toBe(expected);
  });

  it.each([
    [{ shortName: '  SEVA  ', nameEn: 'Seva Trust' }, 'SEVA'],
    [{ shortName: '', nameEn: 'Shri Seva Trust, Surat (Regd.)' }, 'SSTSR'],
    [{ shortName: 'ABCDEFGHIJKLMNOPQ', nameEn: 'x' }, 'ABCDEFGHIJKLMNO'],
    [{ shortName: '', nameEn: 'શ્રી ૧૨' }, 'VAHRO'],
    [null, 'VAHRO'],
  ])('short name of %o is %s', (org, expected) => {
    expect(shortNameOf(org)).toBe(expected);
  });
});

describe('organisation files', () => {
  const files: OrganisationFile[] = [
    { id: 1, file: 'vahro.db', name: 'Seva', nameGu: '', archived: false },
    { id: 2, file: 'org-002.db', name: 'Old', nameGu: '', archived: true },
    { id: 3, file: 'org-003.db', name: 'Third', nameGu: 'ત્રીજું', archived: false },
  ];

  it.each([
    [null, null],
    ['', null],
    ['org-002.db', null],
    ['org-009.db', null],
    ['org-003.db', 'org-003.db'],
  ])('org.last %s reopens %s', (last, expected) => {
    expect(lastFileToReopen(last, files)).toBe(expected);
  });

  it('lists the files a user may open with the role there, leaving archived files and inactive rows out', () => {
    const list = openableOrganisations(files, [
      { organisationId: 3, role: 'manager', active: true },
      { organisationId: 1, role: 'dataEntry', active: false },
      { organisationId: 2, role: 'admin', active: true },
    ]);
    expect(list).toEqual([{ id: 3, file: 'org-003.db', name: 'Third', nameGu: 'ત્રીજું', role: 'manager' }]);
    expect(homeRole(list)).toBe('manager');
    expect(homeRole([...list, { id: 1, file: 'vahro.db', name: 'Seva', nameGu: '', role: 'admin' }])).toBe(
      'admin',
    );
    expect(homeRole([])).toBe('dataEntry');
  });
});

describe('page fill', () => {
  it.each([
    [700, 440, true],
    [700, 441, false],
    [300, 100, false],
  ])('a content area of %i px with %i px besides the table fills: %s', (content, rest, fills) => {
    expect(pageFills(content, rest)).toBe(fills);
  });
});
