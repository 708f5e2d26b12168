import { describe, expect, it } from 'vitest';
import { yearFromLabel } from '../../domain/years';
import { catalogue } from '../../text/catalogue';
import { checkPeriod } from './period';

const year = yearFromLabel('2025-26');
const check = (from: string, to: string) => checkPeriod(from, to, year, catalogue.en);

describe('the ledger period', () => {
  it.each([
    ['01-05-2025', '31-05-2025', { from: '2025-05-01', to: '2025-05-31' }, [null, null, null]],
    ['1/5', '31.5', { from: '2025-05-01', to: '2025-05-31' }, [null, null, null]],
    ['15-1', '15-1', { from: '2026-01-15', to: '2026-01-15' }, [null, null, null]],
    ['01-06-2025', '31-05-2025', null, [null, null, 'The From date cannot be after the To date.']],
    ['31-04-2025', '31-05-2025', null, ['The date is not valid (day-month-year).', null, null]],
    [
      '01-04-2026',
      'x',
      null,
      ['Date must be between 01-04-2025 and 31-03-2026.', 'The date is not valid (day-month-year).', null],
    ],
  ])('%s to %s', (from, to, period, errors) => {
    const result = check(from, to);
    expect(result.period).toEqual(period);
    expect([result.fromError, result.toError, result.rangeError]).toEqual(errors);
  });
});
