import { describe, expect, it } from 'vitest';
import type { YearRecord } from '../data/types';
import type { Organisation } from '../state/app';
import { yearInView } from './organisationRows';
import {
  backupIsOld,
  cityShown,
  matchingOrganisations,
  mayAddOrganisation,
  searchShown,
} from './organisationsPage';

const organisation = (name: string, role: Organisation['role'] = 'manager', id = 1): Organisation => ({
  id,
  file: `org-${String(id).padStart(3, '0')}.db`,
  name,
  nameGu: '',
  role,
});

describe('the organisations page', () => {
  it('shows the search field above eight organisations only', () => {
    expect([searchShown(8), searchShown(9)]).toEqual([false, true]);
  });

  it('finds organisations by a part of the name as the interface language shows it, in any case', () => {
    const rows = [
      ['Village Water Trust', 'ગ્રામ પાણી ટ્રસ્ટ'],
      ['School Trust', 'શાળા ટ્રસ્ટ'],
      ['Gaushala', ''],
    ].map(([name, nameGu], i) => ({
      organisation: { ...organisation(name!, 'admin', i + 1), nameGu: nameGu! },
    }));
    const names = (query: string, lang: 'gu' | 'en' = 'en') =>
      matchingOrganisations(rows, query, lang).map((row) => row.organisation.name);
    expect(names('trust')).toEqual(['Village Water Trust', 'School Trust']);
    expect(names('  WATER ')).toEqual(['Village Water Trust']);
    expect(names('')).toHaveLength(3);
    expect(names('temple')).toEqual([]);
    expect(names('ટ્રસ્ટ', 'gu')).toEqual(['Village Water Trust', 'School Trust']);
    expect(names('trust', 'gu')).toEqual([]);
    // Without a Gujarati name in the list, the English one is shown and found.
    expect(names('gaushala', 'gu')).toEqual(['Gaushala']);
  });

  it('offers adding to a user who is admin in at least one organisation', () => {
    expect(mayAddOrganisation([organisation('A', 'dataEntry'), organisation('B', 'manager')])).toBe(false);
    expect(mayAddOrganisation([organisation('A', 'dataEntry'), organisation('B', 'admin')])).toBe(true);
    expect(mayAddOrganisation([])).toBe(false);
  });

  it.each([
    [null, true],
    ['2025-06-03T18:00:00', false],
    ['2025-06-02T23:59:59', true],
  ])('a last backup at %s is called out: %s', (at, old) => {
    expect(backupIsOld(at, new Date(2025, 5, 10, 9, 0))).toBe(old);
  });

  it('shows the Gujarati city in Gujarati only when it is filled', () => {
    expect(cityShown({ cityGu: 'આણંદ', cityEn: 'Anand' }, 'gu')).toBe('આણંદ');
    expect(cityShown({ cityGu: ' ', cityEn: 'Anand' }, 'gu')).toBe('Anand');
    expect(cityShown({ cityGu: 'આણંદ', cityEn: 'Anand' }, 'en')).toBe('Anand');
  });
});

describe('the year of an organisation row', () => {
  const year = (label: string, status: 'open' | 'closed'): YearRecord => {
    const start = Number(label.slice(0, 4));
    return { id: start, label, start: `${start}-04-01`, end: `${start + 1}-03-31`, status, closedAt: null };
  };

  it('is the year holding today, else the open year that starts last, else none', () => {
    const years = [year('2023-24', 'closed'), year('2024-25', 'open'), year('2025-26', 'open')];
    expect(yearInView(years, '2024-12-01')?.label).toBe('2024-25');
    expect(yearInView(years, '2027-01-01')?.label).toBe('2025-26');
    expect(yearInView([year('2023-24', 'closed')], '2027-01-01')).toBeNull();
  });
});
