// The update check against a small stub server on the loopback address: the three answers, and a
// calm failure for a malformed answer, an error status, a server that never answers and none at all.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { checkForUpdate, compareVersions, downloadPage } from './updateCheck';

let server: Server;
let base = '';
const seen: { cookie?: string; referer?: string }[] = [];

beforeAll(async () => {
  server = createServer((request, response) => {
    seen.push({ cookie: request.headers.cookie, referer: request.headers.referer });
    const body: Record<string, string> = {
      '/newer': '{"version":"2.10.0"}',
      '/same': '{"version":"2.1.11"}',
      '/older': '{"version":"2.1.9"}',
      '/malformed': '{"version":"2.1"}',
      '/not-json': '<html>maintenance</html>',
      '/list': '["2.2.0"]',
      '/number': '{"version":3}',
    };
    if (request.url === '/slow') return; // never answers
    if (request.url === '/error') {
      response.writeHead(500).end('{"version":"9.9.9"}');
      return;
    }
    response.writeHead(200, { 'content-type': 'application/json' }).end(body[request.url ?? ''] ?? '{}');
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => {
  server.closeAllConnections();
  server.close();
});

describe('the update check', () => {
  it.each([
    ['/newer', { kind: 'newer', version: '2.10.0' }],
    ['/same', { kind: 'current' }],
    ['/older', { kind: 'current' }],
    ['/malformed', { kind: 'failed' }],
    ['/not-json', { kind: 'failed' }],
    ['/list', { kind: 'failed' }],
    ['/number', { kind: 'failed' }],
    ['/error', { kind: 'failed' }],
  ])('%s answers %j', async (path, expected) => {
    expect(await checkForUpdate('2.1.11', { url: `${base}${path}` })).toEqual(expected);
  });

  it('fails calmly when the server never answers or is not there', async () => {
    const started = Date.now();
    expect(await checkForUpdate('2.1.11', { url: `${base}/slow`, timeoutMs: 300 })).toEqual({
      kind: 'failed',
    });
    expect(Date.now() - started).toBeLessThan(3_000);
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise<void>((resolve) => closed.close(() => resolve()));
    expect(await checkForUpdate('2.1.11', { url: `http://127.0.0.1:${port}/version.json` })).toEqual({
      kind: 'failed',
    });
  });

  it('sends no cookie and no referrer', () => {
    expect(seen.length).toBeGreaterThan(0);
    expect(seen.every((s) => s.cookie === undefined && s.referer === undefined)).toBe(true);
  });

  it('compares versions part by part as numbers', () => {
    expect(compareVersions('2.10.0', '2.9.9')).toBe(1);
    expect(compareVersions('2.1.11', '2.1.11')).toBe(0);
    expect(compareVersions('1.0.0', '1.0.1')).toBe(-1);
    expect(compareVersions('1.0', '1.0.1')).toBeNull();
  });

  it('names the download page by language', () => {
    expect(downloadPage('en')).toBe('https://orvalis.in/en/download/');
    expect(downloadPage('gu')).toBe('https://orvalis.in/download/');
  });
});
