// The polite status line: the newest toast replaces the older one and restarts its six seconds.
export function Toast({ message }: { message: { text: string; id: number } | null }) {
  return (
    <div className="toast-region" role="status" aria-live="polite">
      {message && (
        <div key={message.id} className="toast">
          {message.text}
        </div>
      )}
    </div>
  );
}
