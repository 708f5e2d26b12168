// The whole window: the title bar, then by phase the start-up screen, first-run setup, the sign-in
// screen or the frame; over them the toast, the idle banner and the dialogs.
import { PrintPreview } from '../books/print/PrintPreview';
import { FirstRun } from '../setup/FirstRun';
import { productTitle } from '../text/language';
import { SignIn } from '../users/SignIn';
import { useFrame } from '../state/AppProvider';
import { ClosingNotice } from './BackupProgress';
import { Frame } from './Frame';
import { HelpDialog } from '../controls/HelpDialog';
import { IdleWatch } from './IdleWatch';
import { LeaveDialog } from '../controls/LeaveDialog';
import { titleBarText } from '../state/rules';
import { StartupScreen } from './StartupScreen';
import { TitleBar, useMaximised } from './TitleBar';
import { Toast } from '../controls/Toast';
import { Welcome } from './Welcome';
import { WindowEdges } from './WindowEdges';

function Phase() {
  const app = useFrame();
  const product = productTitle(app.config.englishOnly);
  switch (app.phase) {
    case 'loading':
      return <StartupScreen t={app.t} startup={app.startup} onRetry={app.retryStartup} />;
    case 'setup':
      return <FirstRun />;
    case 'signIn':
      return <SignIn key={app.signInVisit} />;
    default:
      return <Frame product={product} />;
  }
}

export function Root() {
  const app = useFrame();
  const { t } = app;
  const product = productTitle(app.config.englishOnly);
  const inFrame = app.phase === 'app' || app.phase === 'adminHome';
  const [maximised, setMaximised] = useMaximised();
  return (
    <div className="window">
      <TitleBar
        t={t}
        title={titleBarText(product, app.lang, app.phase === 'app' ? app.org : null)}
        maximised={maximised}
        onMaximised={setMaximised}
        onClose={app.closeApp}
      />
      <div className="window-body">
        <Phase />
      </div>
      {inFrame && <IdleWatch key={app.user.id} warning={t.idleWarning} lock={app.lock} />}
      {app.leaveOpen && <LeaveDialog t={t} busy={app.leaveBusy} onAnswer={app.answerLeave} />}
      {app.help && (
        <HelpDialog t={t} topic={app.help.topic} section={app.help.section} onClose={app.closeHelp} />
      )}
      {app.printing && (
        <PrintPreview report={app.printing.report} source={app.printing.from} onClose={app.closePrint} />
      )}
      {app.welcomeOpen && app.phase !== 'loading' && (
        <Welcome
          t={t}
          version={app.version}
          englishOnly={app.config.englishOnly}
          onClose={app.closeWelcome}
        />
      )}
      <ClosingNotice />
      <Toast message={app.toastMessage} />
      <WindowEdges maximised={maximised} />
    </div>
  );
}
