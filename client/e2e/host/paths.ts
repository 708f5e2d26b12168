// Where the e2e tests find the programs and the client bundle of a build.
// NIVAKHA_BUILD_DIR names the CMake build folder (default: ../build); it must
// have been configured with -DNIVAKHA_TEST_BUILD=ON.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const clientDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = path.resolve(clientDir, process.env.NIVAKHA_BUILD_DIR ?? '../build');

export const hostProgram = path.join(buildDir, 'src', 'nivakha-host');
export const windowProgram = path.join(buildDir, 'src', 'nivakha-test');
/** The client bundle built in Vite's test mode (the bridge module offers itself to drivers). */
export const testBundle = path.join(buildDir, 'src', 'client-test', 'dist');
export const oldBooksTool = path.join(buildDir, 'tests', 'nivakha-old-books');
/** Runs statements on a data file outside the command channel (nivakha-sql <file> <sql>). */
export const sqlTool = path.join(buildDir, 'tests', 'nivakha-sql');
/** Screenshots and other things a run leaves to look at. */
export const artefactDir = path.join(buildDir, 'test-artefacts');

export function requireFile(file: string): string {
  if (!existsSync(file)) {
    throw new Error(`${file} is missing: build with -DNIVAKHA_TEST_BUILD=ON first (scripts/test.sh does)`);
  }
  return file;
}
