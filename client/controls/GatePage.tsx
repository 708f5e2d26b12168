// The page of the screens shown while nobody is signed in (sign-in, first-run setup): the frame's row of
// gate tools (language switch, help, theme) above one card that opens with the gate band.
import './gate.css';
import type { ReactNode } from 'react';
import { useApp } from '../state/app';
import { GateBand, GateTools } from './GateBand';
import { CardHelpButton, HelpToolButton } from './HelpDialog';
import { LangSwitch, ThemeButton } from './tools';
import type { HelpTopic } from '../text/help';

/** The small round "?" of a card or dialog title. */
export function HelpDot({ topic }: { topic: HelpTopic }) {
  const { t, openHelp } = useApp();
  return <CardHelpButton t={t} topic={topic} onOpen={(chosen) => openHelp(chosen)} />;
}

export function GatePage({
  helpTopic,
  wide = false,
  children,
}: {
  helpTopic: HelpTopic;
  wide?: boolean;
  children: ReactNode;
}) {
  const { t, lang, setLang, theme, setTheme, config, openHelp } = useApp();
  return (
    <div className={`gate${wide ? ' gate-wide' : ''}`}>
      <div className="gate-column">
        <GateTools>
          <LangSwitch t={t} lang={lang} englishOnly={config.englishOnly} onSet={setLang} />
          <HelpToolButton t={t} topic={helpTopic} onOpen={(topic) => openHelp(topic)} />
          <ThemeButton t={t} theme={theme} onSet={setTheme} />
        </GateTools>
        <main className="gate-card">
          <GateBand t={t} />
          {children}
        </main>
      </div>
    </div>
  );
}
