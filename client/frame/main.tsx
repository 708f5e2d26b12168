import '@fontsource/hind-vadodara/400.css';
import '@fontsource/hind-vadodara/500.css';
import '@fontsource/hind-vadodara/600.css';
import '@fontsource/hind-vadodara/700.css';
import '../assets/styles/index.css';
import { createRoot } from 'react-dom/client';
import { openConnection } from '../data/connection';
import { readYearBooks } from '../data/yearBooks';
import { AppProvider } from '../state/AppProvider';
import { blockReloadAndHistory } from './blockedKeys';
import { AppController } from '../state/controller';
import { Root } from './Root';
import { printTestHooks } from '../books/print/testHooks';
import { setPagesPerPdf } from '../books/auditpack/packPlan';

// From the moment the client loads, reloading and history navigation are blocked.
blockReloadAndHistory();

const controller = new AppController();

// Test builds hand the application state, the print engine's hooks, the year's-books loader for the
// window benchmarks and the audit pack's volume size to test drivers; production bundles leave them out.
if (import.meta.env.MODE === 'test') {
  (globalThis as Record<string, unknown>).nivakhaApp = controller;
  (globalThis as Record<string, unknown>).nivakhaPrint = printTestHooks;
  (globalThis as Record<string, unknown>).nivakhaData = { openConnection, readYearBooks };
  (globalThis as Record<string, unknown>).nivakhaPack = { setPagesPerPdf };
}

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <AppProvider controller={controller}>
      <Root />
    </AppProvider>,
  );
}
