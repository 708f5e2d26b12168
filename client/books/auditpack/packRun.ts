// Writing an audit pack into its folder, one file at a time: each report's pages are prepared in
// the window's print copy and saved as a PDF (a long report in volumes, see `volumesOf`), then its
// rows as CSV; last the manifest, with the size
// and SHA-256 of every file as the host reads it back from the disk. The host writes every file
// whole under a temporary name and renames it into place, so a pack stopped at any moment holds
// only complete files (and no manifest). Between files, and inside the slices of page preparation,
// the window gets the thread back and the Stop request is looked at.
import { hashFile, savePdf, writeTextFile } from '../../data/host';
import { buildPages, Cancelled, type Labels, planPages } from '../print/engine';
import { documentTitle } from '../print/fileName';
import { pageContextOf, type PrintingFacts } from '../print/pageContext';
import { joinPath } from '../print/paths';
import { pageWords } from '../print/pdfWords';
import { type CsvWords, reportCsvInSlices } from '../export/csv';
import { type ManifestFacts, manifestText, MANIFEST_NAME, type PackFile } from './manifest';
import { type PackEntry, volumesOf } from './packPlan';

export interface PackJob {
  /** The pack's own folder, already made. */
  folder: string;
  separator: string;
  entries: readonly PackEntry[];
  printing: PrintingFacts;
  labels: Labels;
  words: CsvWords;
  manifest: Omit<ManifestFacts, 'files'>;
}

export interface PackSurfaces {
  /** A hidden element at the page's inner width, where parts are measured. */
  measure: HTMLElement;
  /** The print copy: the pages the window prints to a PDF. */
  print: HTMLElement;
}

export interface PackProgress {
  /** The file being written, counted from 1. */
  n: number;
  total: number;
  name: string;
}

export interface PackOutcome {
  stopped: boolean;
  /** Files complete under their names. */
  written: number;
  total: number;
}

/** Every file of the pack, the manifest included, as far as it is known before any report is laid out. */
export const packFileCount = (entries: readonly PackEntry[]) => entries.length * 2 + 1;

export async function writePack(
  job: PackJob,
  surfaces: PackSurfaces,
  watch: { progress(p: PackProgress): void; stopped(): boolean },
): Promise<PackOutcome> {
  let total = packFileCount(job.entries);
  const written: string[] = [];
  const path = (name: string) => joinPath(job.folder, name, job.separator);
  const options = { cancelled: watch.stopped, progress: () => undefined };
  const begin = (name: string) => {
    if (watch.stopped()) throw new Cancelled();
    watch.progress({ n: written.length + 1, total, name });
  };
  try {
    for (const entry of job.entries) {
      begin(`${entry.name}.pdf`);
      const report = await entry.build();
      const plan = await planPages(
        surfaces.measure,
        report,
        pageContextOf(job.printing, report),
        job.labels,
        options,
      );
      const volumes = volumesOf(entry.name, plan.count);
      total += volumes.length - 1;
      const title = documentTitle(report, job.printing.t);
      for (const volume of volumes) {
        begin(volume.name);
        await buildPages(surfaces.print, plan, options, volume.from, volume.to);
        if (watch.stopped()) throw new Cancelled();
        await saveWithTitle(path(volume.name), title, pageWords(surfaces.print));
        surfaces.print.replaceChildren();
        written.push(volume.name);
      }

      const csv = `${entry.name}.csv`;
      begin(csv);
      await writeTextFile(path(csv), await reportCsvInSlices(report, job.words));
      written.push(csv);
    }
    begin(MANIFEST_NAME);
    const files: PackFile[] = [];
    for (const name of written) files.push({ name, ...(await hashFile(path(name))) });
    await writeTextFile(path(MANIFEST_NAME), manifestText({ ...job.manifest, files }, job.printing.t));
    written.push(MANIFEST_NAME);
    return { stopped: false, written: written.length, total };
  } catch (e) {
    if (e instanceof Cancelled) return { stopped: true, written: written.length, total };
    throw e;
  } finally {
    surfaces.print.replaceChildren();
  }
}

/** The PDF carries the report's document title; the window's own title comes back afterwards. */
async function saveWithTitle(path: string, title: string, words: readonly string[]): Promise<void> {
  const kept = document.title;
  document.title = title;
  try {
    await savePdf(path, words);
  } finally {
    document.title = kept;
  }
}
