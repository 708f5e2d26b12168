// The header's year chip: the year in view, a list of all years when there are several, and the
// mark "· earlier year" while a later open year exists.
import { useId } from 'react';
import type { YearRecord } from '../data/types';
import type { TextTable } from '../text/catalogue';
import { Glyph } from '../controls/icons';
import { isOlderOpenYear, yearChipTitle, yearOptionText } from '../state/rules';

export function YearChip({
  t,
  years,
  year,
  onSelect,
}: {
  t: TextTable;
  years: readonly YearRecord[];
  year: YearRecord | null;
  onSelect: (id: number) => void;
}) {
  const id = useId();
  if (!year) {
    return (
      <span className="year-chip empty">
        <Glyph name="calendar" size={16} />
        {t.noYear}
      </span>
    );
  }
  const older = isOlderOpenYear(year, years) && (
    <span className="year-older">
      {'· '}
      {t.fyOlder}
    </span>
  );
  return (
    <span className={`year-chip${year.status === 'closed' ? ' closed' : ''}`} title={yearChipTitle(t, year)}>
      <Glyph name="calendar" size={16} />
      {years.length > 1 ? (
        <>
          <label htmlFor={id}>{t.fy}</label>
          <select id={id} value={year.id} onChange={(e) => onSelect(Number(e.target.value))}>
            {[...years]
              .sort((a, b) => (a.start < b.start ? 1 : -1))
              .map((y) => (
                <option key={y.id} value={y.id}>
                  {yearOptionText(t, y)}
                </option>
              ))}
          </select>
        </>
      ) : (
        <span>
          {t.fy} {year.label}
        </span>
      )}
      {older}
    </span>
  );
}
