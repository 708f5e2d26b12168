// The Export button of a report screen: the report the screen would print, saved as CSV. A report
// without data is not written; one export runs at a time.
import { useState } from 'react';
import { failureText } from '../../data/connection';
import type { Profile } from '../../data/types';
import { useApp } from '../../state/app';
import { type Report, reportHasData } from '../../state/report';
import { shortNameOf } from '../../state/rules';
import { fill, type TextTable } from '../../text/catalogue';
import { reportCsvName } from '../print/fileName';
import type { CsvWords } from './csv';
import { saveReportCsv } from './saveCsv';
import { writeFailureText } from '../../text/failures';

export const csvWordsOf = (t: TextTable): CsvWords => ({
  code: t.code,
  amount: t.amount,
  total: t.total,
  side: t.side,
});

export interface CsvExporter {
  busy: boolean;
  /** Exports what `build` makes now (nothing when it makes nothing), named for the open organisation. */
  exportCsv: (build: () => Report | null) => Promise<void>;
  /** Exports a report already made, named for `org` (another organisation's report). */
  exportReport: (report: Report, org: Profile | null) => Promise<void>;
}

export function useExportCsv(): CsvExporter {
  const app = useApp();
  const [busy, setBusy] = useState(false);
  const exportReport = async (report: Report, org: Profile | null) => {
    if (busy) return;
    const { t } = app;
    if (!reportHasData(report)) {
      app.toast(fill(t.noDataToExport, { period: report.period }));
      return;
    }
    setBusy(true);
    try {
      const name = reportCsvName(report, shortNameOf(org));
      const path = await saveReportCsv(app.user.id, report, name, csvWordsOf(t));
      if (path !== null) app.toast(fill(t.csvSaved, { file: path }));
    } catch (e) {
      app.toast(fill(t.csvSaveFailed, { error: writeFailureText(t, failureText(e)) }));
    } finally {
      setBusy(false);
    }
  };
  const exportCsv = async (build: () => Report | null) => {
    if (busy) return;
    const report = build();
    if (report) await exportReport(report, app.org);
  };
  return { busy, exportCsv, exportReport };
}
