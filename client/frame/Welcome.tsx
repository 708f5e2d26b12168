// The welcome card, once after start-up and on request: it closes by itself after five seconds;
// while the pointer rests on it the count stops, and leaving starts it again at five.
import { useEffect, useId, useState } from 'react';
import { fill, type TextTable } from '../text/catalogue';
import { englishOnlyInEffect } from '../text/language';
import { Dialog } from '../controls/Dialog';
import { Logo } from '../controls/Logo';
import { MAKER_EMAIL, MAKER_WEBSITE, MAKER_WEBSITE_TEXT } from '../state/maker';
import { openUrl } from '../data/host';

export const WELCOME_SECONDS = 5;

export function Welcome({
  t,
  version,
  englishOnly,
  onClose,
}: {
  t: TextTable;
  version: string;
  englishOnly: boolean;
  onClose: () => void;
}) {
  const id = useId();
  const [left, setLeft] = useState(WELCOME_SECONDS);
  const [paused, setPaused] = useState(false);

  useEffect(() => {
    if (paused) return;
    const timer = setInterval(() => setLeft((n) => n - 1), 1000);
    return () => clearInterval(timer);
  }, [paused]);
  useEffect(() => {
    if (left <= 0) onClose();
  }, [left, onClose]);

  return (
    <Dialog labelledBy={`${id}-title`} className="welcome-dialog" onEscape={onClose} onBackdrop={onClose}>
      <div
        className="welcome"
        aria-label={t.welcomeLabel}
        onPointerEnter={() => setPaused(true)}
        onPointerLeave={() => {
          setLeft(WELCOME_SECONDS);
          setPaused(false);
        }}
      >
        <div className="welcome-band">
          <Logo size={64} />
          <div>
            <p className="welcome-name">
              {t.welcomeNameA}
              {!englishOnlyInEffect(englishOnly) && <span lang="gu"> · {t.welcomeNameB}</span>}
            </p>
            <p className="tagline">{t.appTagline}</p>
          </div>
        </div>
        <div className="dialog-body">
          <h2 id={`${id}-title`}>{t.welcomeTitle}</h2>
          <p>{t.welcomeIntro}</p>
          <p className="welcome-offline">{t.offlineNote}</p>
          <p className="welcome-facts">
            <span>{fill(t.welcomeVersion, { v: version })}</span>
            <span>
              {t.welcomeWebsite}:{' '}
              <a
                href={MAKER_WEBSITE}
                onClick={(e) => {
                  e.preventDefault();
                  void openUrl(MAKER_WEBSITE).catch(() => undefined);
                }}
              >
                {MAKER_WEBSITE_TEXT}
              </a>
              {' · '}
              <a
                href={`mailto:${MAKER_EMAIL}`}
                onClick={(e) => {
                  e.preventDefault();
                  void openUrl(`mailto:${MAKER_EMAIL}`).catch(() => undefined);
                }}
              >
                {MAKER_EMAIL}
              </a>
            </span>
          </p>
        </div>
        <footer className="dialog-foot">
          <span className="welcome-count" aria-live="off">
            {paused ? t.welcomePaused : fill(t.welcomeCountdown, { n: left })}
          </span>
          <span className="spacer" />
          <button type="button" className="btn primary" data-autofocus onClick={onClose}>
            {t.welcomeContinue}
          </button>
        </footer>
      </div>
    </Dialog>
  );
}
