import '@fontsource/hind-vadodara/400.css';
import '@fontsource/hind-vadodara/700.css';
import '../assets/style.css';
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { appVersion, invoke } from '../data/host';

// A minimal page that proves the channel: it asks the host for the default
// books file's name and the program's version.
function App() {
  const [status, setStatus] = useState('…');
  useEffect(() => {
    Promise.all([invoke<string>('database_file_name'), appVersion()]).then(
      ([file, version]) => setStatus(`${file} · ${version}`),
      (e: unknown) => setStatus(String(e)),
    );
  }, []);
  return (
    <main>
      <h1>Nivakha</h1>
      <p lang="gu">હિસાબ અને હિસાબી ચોપડા</p>
      <p id="bridge-status">{status}</p>
    </main>
  );
}

const root = document.getElementById('root');
if (root) createRoot(root).render(<App />);
