// The update check of the About tab: one small JSON document read from the maker's website when the
// user asks, with no cache, no credentials and no referrer, within 10 seconds. Anything but an object
// whose `version` is digits.digits.digits counts as a failure, as do a network error and a time-out.
import { MAKER_WEBSITE } from '../state/maker';

export const VERSION_URL = `${MAKER_WEBSITE}/version.json`;
export const UPDATE_TIMEOUT_MS = 10_000;

/** The download page in the system's browser: under `en/` when the interface is English. */
export function downloadPage(lang: 'gu' | 'en'): string {
  return `${MAKER_WEBSITE}/${lang === 'en' ? 'en/' : ''}download/`;
}

const VERSION = /^(\d+)\.(\d+)\.(\d+)$/;

/** Compares two versions part by part as numbers; null when either is not digits.digits.digits. */
export function compareVersions(a: string, b: string): number | null {
  const x = VERSION.exec(a.trim());
  const y = VERSION.exec(b.trim());
  if (!x || !y) return null;
  for (let i = 1; i <= 3; i++) {
    const d = Number(x[i]) - Number(y[i]);
    if (d !== 0) return Math.sign(d);
  }
  return 0;
}

export type UpdateAnswer = { kind: 'newer'; version: string } | { kind: 'current' } | { kind: 'failed' };

export async function checkForUpdate(
  running: string,
  options: { url?: string; timeoutMs?: number; fetch?: typeof fetch } = {},
): Promise<UpdateAnswer> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), options.timeoutMs ?? UPDATE_TIMEOUT_MS);
  try {
    const response = await (options.fetch ?? fetch)(options.url ?? VERSION_URL, {
      cache: 'no-store',
      credentials: 'omit',
      referrerPolicy: 'no-referrer',
      signal: controller.signal,
    });
    if (!response.ok) return { kind: 'failed' };
    const body: unknown = await response.json();
    if (typeof body !== 'object' || body === null || Array.isArray(body)) return { kind: 'failed' };
    const version = (body as { version?: unknown }).version;
    if (typeof version !== 'string' || !VERSION.test(version)) return { kind: 'failed' };
    const order = compareVersions(version, running);
    if (order === null) return { kind: 'failed' };
    return order > 0 ? { kind: 'newer', version } : { kind: 'current' };
  } catch {
    return { kind: 'failed' };
  } finally {
    clearTimeout(timer);
  }
}
