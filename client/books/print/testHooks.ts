// What the test build hands to window tests and the benchmarks: the Day Book's report builder (a
// view printed without going through the screen), the measuring of a table's page breaks with a
// chosen slice size, and a report's CSV text.
import type { TableReport } from '../../state/report';
import { measureTable } from './engine';
import type { PageContext } from './pageParts';
import { reportCsv } from '../export/csv';
import { dayBookReport } from './reports/dayBook';

const context: PageContext = {
  orgName: 'Organisation',
  letterhead: { name: 'Organisation', address: 'Address', contact: 'Contact', registration: 'Registration' },
  logo: '',
  title: 'Title',
  period: 'Period',
  footerLeft: 'Printed',
  pageText: (n, total) => `Page ${n} of ${total}`,
  preparedBy: 'Prepared by',
  signatory: 'Signatory',
};

/** The page breaks of a table report measured in slices of `sliceRows` rows. */
async function pageBreaks(report: TableReport, sliceRows: number) {
  const root = document.createElement('div');
  root.className = 'pv-measure';
  document.body.append(root);
  try {
    const labels = { broughtForward: 'Brought forward', carriedForward: 'Carried forward', total: 'Total' };
    const measured = await measureTable(root, report, context, labels, {
      sliceRows,
      cancelled: () => false,
      progress: () => undefined,
    });
    return { pages: measured.pages, heights: measured.heights };
  } finally {
    root.remove();
  }
}

export const printTestHooks = { dayBookReport, pageBreaks, reportCsv };
