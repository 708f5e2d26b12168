// Phase `loading`: the gate card while the data files open (and are upgraded), or the failure
// that stopped start-up with one button to try again.
import type { TextTable } from '../text/catalogue';
import type { Startup } from '../state/app';
import { GateBand } from '../controls/GateBand';

export function StartupScreen({
  t,
  startup,
  onRetry,
}: {
  t: TextTable;
  startup: Startup;
  onRetry: () => void;
}) {
  return (
    <div className="gate">
      <section className="gate-card startup-card" aria-busy={startup.error === null}>
        <GateBand t={t} />
        {startup.error === null ? (
          <div className="startup-status" role="status">
            <span className="spinner" aria-hidden="true" />
            <div>
              <p>{startup.step === 'updating' ? t.startupUpdating : t.startupStarting}</p>
              {startup.step === 'updating' && <p className="muted">{t.startupDoNotClose}</p>}
            </div>
          </div>
        ) : (
          <div className="startup-error" role="alert">
            <h1>{t.startupFailed}</h1>
            <p className="error-text">{startup.error}</p>
            {/* The only thing to do here; focused so that Enter tries again. */}
            <button type="button" className="btn primary" autoFocus onClick={onRetry}>
              {t.startupTryAgain}
            </button>
          </div>
        )}
      </section>
    </div>
  );
}
