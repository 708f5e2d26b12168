// The Export button of a report screen: the report the screen would print, saved as CSV. A report
// without data is not written; one export runs at a time.
import { useState } from 'react';
import { failureText } from '../../data/connection';
import { useApp } from '../../state/app';
import { type Report, reportHasData } from '../../state/report';
import { shortNameOf } from '../../state/rules';
import { fill } from '../../text/catalogue';
import type { TextTable } from '../../text/catalogue';
import { reportCsvName } from '../print/fileName';
import type { CsvWords } from './csv';
import { saveReportCsv } from './saveCsv';

export const csvWordsOf = (t: TextTable): CsvWords => ({
  code: t.code,
  amount: t.amount,
  total: t.total,
  side: t.side,
});

export function useExportCsv(): { busy: boolean; exportCsv: (build: () => Report | null) => Promise<void> } {
  const app = useApp();
  const [busy, setBusy] = useState(false);
  const exportCsv = async (build: () => Report | null) => {
    if (busy) return;
    const { t } = app;
    const report = build();
    if (!report) return;
    if (!reportHasData(report)) {
      app.toast(fill(t.noDataToExport, { period: report.period }));
      return;
    }
    setBusy(true);
    try {
      const path = await saveReportCsv(
        app.user.id,
        report,
        reportCsvName(report, shortNameOf(app.org)),
        csvWordsOf(t),
      );
      if (path !== null) app.toast(fill(t.csvSaved, { file: path }));
    } catch (e) {
      app.toast(fill(t.csvSaveFailed, { error: failureText(e) }));
    } finally {
      setBusy(false);
    }
  };
  return { busy, exportCsv };
}
