/*
 * Builds the three mail tabs (address list, account, sending) and hands the SMTP work to the
 * background runner fondo_. bConectarClick() tries the account, and success sets conectado_
 * through EstadoConexion(), which enables real sending; a test run needs no connection.
 * EnvioClick() copies the page into an OpcionesEnvio before its job starts, so the job reads no
 * widget, and its log lines come back to Memo3 as queued calls. The owner has to call
 * muestraConfig() before conecta(), which looks up the password for the account shown, and
 * conecta() before a button that starts a job is used.
 */
#include "ventana/PaginaCorreo.h"

#include "mail/CuentaCorreo.h"
#include "mail/Llavero.h"
#include "ventana/Dialogos.h"
#include "ventana/TrabajoFondo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Names a widget and returns it with its own type, so that creating, naming and assigning fit in
// one expression. The name must be Latin-1.
template <typename T>
T *Nombrado(T *w, const char *nombre)
{
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// The two texts of lbLlavero. The first stands until the key store's answer, at start-up or after
// a login, says there is none.
const QString TextoLlavero =
    QStringLiteral("La contraseña se guarda en el almacén de contraseñas del sistema, nunca en mail_cfg.txt.");
const QString TextoSinLlavero =
    QStringLiteral("Este sistema no tiene almacén de contraseñas: la contraseña no se guarda; "
                   "escríbala cada vez que abra el programa.");

}  // namespace

// Creates the widgets first and connects most signals at the end, so that the defaults set on the
// way do not reach the slots. catalogos is not used here, only handed on to the send jobs by
// LeeOpcionesEnvio().
PaginaCorreo::PaginaCorreo(const Catalogos *catalogos, QWidget *padre)
    : QWidget(padre)
    , catalogos_(catalogos)
{
    setObjectName(QStringLiteral("AdvTabSheet14"));
    auto *pagina = this;
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);
    PaginasCorreo = Nombrado(new QTabWidget(pagina), "AdvPageControl6");
    l->addWidget(PaginasCorreo);

    // " Datos Empleados "
    auto *empleados = Nombrado(new QWidget, "AdvTabSheet15");
    auto *le = new QVBoxLayout(empleados);
    Memo4 = Nombrado(new QPlainTextEdit(empleados), "Memo4");
    Memo4->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo4->setFont(QFont(QStringLiteral("Courier New"), 10));
    Memo4->setPlainText(QStringLiteral("RFC,E-mail,Nombre(s)"));
    le->addWidget(Memo4, 1);
    auto *barraDir = new QHBoxLayout;
    Button10 = Nombrado(new QPushButton(QStringLiteral("Leer Archivo"), empleados), "Button10");
    Button12 = Nombrado(new QPushButton(QStringLiteral("Guardar Archivo"), empleados), "Button12");
    barraDir->addWidget(Button10);
    barraDir->addWidget(Button12);
    barraDir->addStretch();
    le->addLayout(barraDir);

    // " Configuración Correo "
    auto *config = Nombrado(new QWidget, "AdvTabSheet16");
    auto *lc = new QFormLayout(config);
    auto edicion = [config](const char *nombre) { return Nombrado(new QLineEdit(config), nombre); };
    edHost = edicion("edHost");
    edPuerto = edicion("edPuerto");
    edUsuario = edicion("edUsuario");
    edPuerto->setText(QStringLiteral("587"));
    edPassword = edicion("edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 64"));  // "@"
    CheckBox10 = Nombrado(new QCheckBox(QStringLiteral("Mostrar Password"), config), "CheckBox10");
    lbLlavero = Nombrado(new QLabel(TextoLlavero, config), "lbLlavero");
    lbLlavero->setWordWrap(true);
    ComboBox1 = Nombrado(new QComboBox(config), "ComboBox1");
    // The positions must follow the values of AutenticacionSmtp, because muestraConfig() casts one
    // to an index. The texts matter too: ConfigDePagina() puts the current one in the settings,
    // and AutenticacionDeTexto() reads it back.
    ComboBox1->addItems({QStringLiteral("Default"), QStringLiteral("Ninguna"), QStringLiteral("SSL")});
    RadioGroup1 = Nombrado(new QGroupBox(QStringLiteral("Usar TLS"), config), "RadioGroup1");
    grupoTls_ = new QButtonGroup(RadioGroup1);
    auto *lt = new QVBoxLayout(RadioGroup1);
    const QString notas[] = {
        QString(),
        QStringLiteral("  (cifra con STARTTLS si el servidor lo ofrece; si no, envía sin cifrar solo sin contraseña)"),
        QStringLiteral("  (cifra desde el primer byte; puerto 465 si no indica otro)"),
        QStringLiteral("  (cifra con STARTTLS; si el servidor no lo ofrece, no se conecta)"),
    };
    // i is at once the value of TlsSmtp, the id of the button in the group and the index in notas.
    // ConfigDePagina() and muestraConfig() cast between id and enum, so a new mode needs this
    // bound and a note at its own position.
    for (int i = 0; i < 4; ++i) {
        const TlsSmtp t = static_cast<TlsSmtp>(i);
        auto *b = new QRadioButton(TextoDeTls(t), RadioGroup1);
        b->setObjectName(QStringLiteral("rbTls") + TextoDeTls(t));
        grupoTls_->addButton(b, i);
        auto *fila = new QHBoxLayout;
        fila->addWidget(b);
        if (!notas[i].isEmpty())
            fila->addWidget(new QLabel(notas[i], RadioGroup1));
        fila->addStretch();
        lt->addLayout(fila);
    }
    // A new account encrypts: STARTTLS on the submission port.
    grupoTls_->button(static_cast<int>(TlsSmtp::Requerido))->setChecked(true);
    lbTlsNo = Nombrado(new QLabel(QStringLiteral("Sin TLS la contraseña viajaría sin cifrar: solo se envía a un "
                                                 "servidor de esta computadora (localhost); para cualquier otro "
                                                 "elija «Requerido» o «Implicito»."),
                                  RadioGroup1),
                       "lbTlsNo");
    lbTlsNo->setWordWrap(true);
    lbTlsNo->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    lbTlsNo->hide();
    lt->addWidget(lbTlsNo);
    // The group reports both the button that loses the mark and the one that gains it. Filtering
    // on No therefore shows the warning when that mode is chosen and hides it when it is left; the
    // toggles of the other ids are ignored.
    connect(grupoTls_, &QButtonGroup::idToggled, lbTlsNo, [this](int id, bool marcado) {
        if (id == static_cast<int>(TlsSmtp::No))
            lbTlsNo->setVisible(marcado);
    });
    edQuienManda = edicion("edQuienManda");
    edNombre = edicion("edNombre");
    edAsunto = edicion("edAsunto");
    edCC = edicion("edCC");
    edCCO = edicion("edCCO");
    edDelay = edicion("edDelay");
    edDelay->setText(QStringLiteral("0"));
    // Nine digits at most, so the largest wait, 999999999, still fits in the int that
    // LeeOpcionesEnvio() converts it to. The field may also be left empty, which counts there as
    // no wait.
    edDelay->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edDelay));
    bConectar = Nombrado(new QPushButton(QStringLiteral("Conectar +"), config), "bConectar");
    bDesconectar = Nombrado(new QPushButton(QStringLiteral("Desconectar - "), config), "bDesconectar");
    bDesconectar->setEnabled(false);
    st2 = Nombrado(new QLabel(config), "st2");
    st2->setAlignment(Qt::AlignCenter);
    st2->setMinimumWidth(140);
    bEnviar = Nombrado(new QPushButton(QStringLiteral("Envia Correo Electronico"), config), "bEnviar");
    bEnviar->setEnabled(false);
    bEnviar->hide();
    lc->addRow(QStringLiteral("SMTP Host"), edHost);
    lc->addRow(QStringLiteral("Puerto"), edPuerto);
    lc->addRow(QStringLiteral("Usuario"), edUsuario);
    lc->addRow(QStringLiteral("Password"), edPassword);
    lc->addRow(QString(), CheckBox10);
    lc->addRow(QString(), lbLlavero);
    lc->addRow(QStringLiteral("Autenticación"), ComboBox1);
    lc->addRow(RadioGroup1);
    lc->addRow(QStringLiteral("Email de quien envia"), edQuienManda);
    lc->addRow(QStringLiteral("Nombre de quien envia"), edNombre);
    lc->addRow(QStringLiteral("Asunto"), edAsunto);
    lc->addRow(QStringLiteral("Cc"), edCC);
    lc->addRow(QStringLiteral("Cco"), edCCO);
    lc->addRow(QStringLiteral("Retraso (milisegundos)"), edDelay);
    auto *botones = new QHBoxLayout;
    botones->addWidget(bConectar);
    botones->addWidget(bDesconectar);
    botones->addWidget(st2);
    botones->addWidget(bEnviar);
    botones->addStretch();
    lc->addRow(botones);

    // " Correo > "
    auto *envio = Nombrado(new QWidget, "AdvTabSheet22");
    auto *lv = new QVBoxLayout(envio);
    auto *barra = new QHBoxLayout;
    bEnviar2 = Nombrado(new QPushButton(QStringLiteral("Inicia proceso de Envio >>"), envio), "bEnviar2");
    bEnviar2->setEnabled(false);
    bProbar = Nombrado(new QPushButton(QStringLiteral("Probar SIN Enviar >>"), envio), "bProbar");
    chkIncluirHtml = Nombrado(new QCheckBox(QStringLiteral("Incluir HTML en el correo"), envio), "chkIncluirHtml");
    chkIncluirHtml->setChecked(true);
    Button13 = Nombrado(new QPushButton(QStringLiteral("Cancelar"), envio), "Button13");
    Button13->hide();
    AdvWii2 = Nombrado(new QProgressBar(envio), "AdvWii2");
    AdvWii2->setRange(0, 0);  // busy
    AdvWii2->setMaximumWidth(120);
    AdvWii2->hide();
    barra->addWidget(bEnviar2);
    barra->addWidget(bProbar);
    barra->addWidget(chkIncluirHtml);
    barra->addStretch();
    barra->addWidget(AdvWii2);
    barra->addWidget(Button13);
    lv->addLayout(barra);
    Memo3 = Nombrado(new QPlainTextEdit(envio), "Memo3");
    Memo3->setReadOnly(true);
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo3->setFont(QFont(QStringLiteral("Courier New"), 8));
    lv->addWidget(Memo3, 1);

    // The order counts: reinicia() and bEnviarClick() choose tabs by number, 0 for the addresses,
    // 1 for the account and 2 for sending.
    PaginasCorreo->addTab(empleados, QStringLiteral(" Datos Empleados "));
    PaginasCorreo->addTab(config, QStringLiteral(" Configuración Correo "));
    PaginasCorreo->addTab(envio, QStringLiteral(" Correo > "));
    // Only now, because it touches st2 and buttons of two tabs, which must all exist.
    EstadoConexion(false);

    connect(CheckBox10, &QCheckBox::toggled, this,
            [this](bool m) { edPassword->setEchoMode(m ? QLineEdit::Normal : QLineEdit::Password); });
    connect(Button10, &QPushButton::clicked, this, &PaginaCorreo::Button10Click);
    connect(Button12, &QPushButton::clicked, this, &PaginaCorreo::Button12Click);
    connect(bConectar, &QPushButton::clicked, this, &PaginaCorreo::bConectarClick);
    connect(bDesconectar, &QPushButton::clicked, this, &PaginaCorreo::bDesconectarClick);
    connect(bEnviar, &QPushButton::clicked, this, &PaginaCorreo::bEnviarClick);
    // Both buttons share one path; the flag tells a test run from a real one.
    connect(bEnviar2, &QPushButton::clicked, this, [this] { EnvioClick(false); });
    connect(bProbar, &QPushButton::clicked, this, [this] { EnvioClick(true); });
    connect(Button13, &QPushButton::clicked, this, &PaginaCorreo::Button13Click);
}

// Call it after muestraConfig(): with the host or the user still empty there is no key to look up,
// and no password is fetched. A password already in the field, such as one from the settings file,
// also skips the lookup.
void PaginaCorreo::conecta(TTrabajoFondo *fondo)
{
    fondo_ = fondo;
    // The password of the saved account, from the key store.
    if (edPassword->text().isEmpty() && !edHost->text().trimmed().isEmpty() && !edUsuario->text().isEmpty())
        LeePasswordLlavero(this, ClaveLlavero(edUsuario->text(), edHost->text().trimmed()),
                           [this](bool hayLlavero, const QString &password) {
                               if (!hayLlavero) {
                                   llaveroDisponible_ = false;
                                   lbLlavero->setText(TextoSinLlavero);
                               } else if (edPassword->text().isEmpty()) {
                                   edPassword->setText(password);
                               }
                           });
}

bool PaginaCorreo::ocupado() const
{
    // The three jobs of this page have keys that begin with "correo", so work that other pages run
    // on fondo_ does not count. Before conecta() the answer is false.
    return fondo_ && fondo_->enCurso().startsWith(QLatin1String("correo"));
}

// Goes back to the account tab and blocks real sending; conectado_ and the status label are left
// as they are.
void PaginaCorreo::reinicia()
{
    PaginasCorreo->setCurrentIndex(1);
    bEnviar2->setEnabled(false);
}

void PaginaCorreo::muestraConfig(const ConfigCorreo &c)
{
    // The whole record is kept, not only what has a field: ConfigDePagina() starts from it, so
    // settings the page does not show come out of config() unchanged.
    config_ = c;
    edHost->setText(c.host);
    edPuerto->setText(c.puerto);
    edUsuario->setText(c.usuario);
    // A password an older version left in the file: in the field, so that
    // "Conectar +" moves it to the key store; the file never gets it back.
    edPassword->setText(c.password);
    config_.password.clear();
    edQuienManda->setText(c.quien_envia);
    edNombre->setText(c.nombre);
    edAsunto->setText(c.asunto);
    edCC->setText(c.cc);
    edCCO->setText(c.cco);
    CheckBox10->setChecked(c.mostrar);
    // The box signals only a change of state, so when it already had the wanted one the slot does
    // not run; the echo mode is set directly as well.
    edPassword->setEchoMode(c.mostrar ? QLineEdit::Normal : QLineEdit::Password);
    ComboBox1->setCurrentIndex(static_cast<int>(AutenticacionDeTexto(c.autenticacion)));
    // button() gives null for an id without a button; the mode chosen before then stays.
    if (QAbstractButton *b = grupoTls_->button(static_cast<int>(TlsDeTexto(c.tls))))
        b->setChecked(true);
}

// Adds the sender fields and the display option to the account fields. The password is not among
// them: muestraConfig() cleared it in config_, and nothing here copies it from edPassword.
ConfigCorreo PaginaCorreo::config() const
{
    ConfigCorreo cfg = ConfigDePagina();
    cfg.quien_envia = edQuienManda->text();
    cfg.nombre = edNombre->text();
    cfg.asunto = edAsunto->text();
    cfg.cc = edCC->text();
    cfg.cco = edCCO->text();
    cfg.mostrar = CheckBox10->isChecked();
    return cfg;
}

void PaginaCorreo::Button10Click()
{
    const QString ruta =
        dialogos::AbrirArchivo(this, QStringLiteral("Leer Archivo"), QStringLiteral("Archivo de texto (*.txt)"));
    if (ruta.isEmpty())
        return;
    QStringList lineas;
    QString error;
    // CodificacionMemo4_ is the same member that Button12Click() passes when saving. On failure
    // the function leaves before Memo4 is touched, so the list on screen is kept.
    if (!LeeDirectorio(ruta, lineas, CodificacionMemo4_, &error)) {
        dialogos::Error(this, error);
        return;
    }
    Memo4->setPlainText(lineas.join(u'\n'));
}

void PaginaCorreo::Button12Click()
{
    const QString ruta =
        dialogos::GuardarArchivo(this, QStringLiteral("Guardar Archivo"), QStringLiteral("Archivo de texto (*.txt)"));
    if (ruta.isEmpty())
        return;
    QString error;
    // Splitting at line feeds undoes the join made when reading. The heading line is part of the
    // text and is written with the rest. Only a failure is reported.
    if (!GuardaDirectorio(ruta, Memo4->toPlainText().split(u'\n'), CodificacionMemo4_, &error))
        dialogos::Error(this, error);
}

// The page's account fields in the settings file's form, so that the page
// and the command line read an account the same way (CuentaDeConfig).
ConfigCorreo PaginaCorreo::ConfigDePagina() const
{
    ConfigCorreo cfg = config_;
    cfg.host = edHost->text();
    cfg.puerto = edPuerto->text();
    cfg.usuario = edUsuario->text();
    cfg.autenticacion = ComboBox1->currentText();
    // checkedId() is -1 when no button is marked; max() turns that into 0, the first mode, so that
    // the cast gets the value of an existing button.
    cfg.tls = TextoDeTls(static_cast<TlsSmtp>(std::max(0, grupoTls_->checkedId())));
    return cfg;
}

// The account as the page gives it; false (after its message) when the port
// or the wait is not valid.
bool PaginaCorreo::LeeCuenta(CuentaSmtp &c)
{
    QString motivo;
    if (!CuentaDeConfig(ConfigDePagina(), c, &motivo)) {
        dialogos::Error(this, motivo);
        return false;
    }
    // Taken straight from the field, since the settings record that CuentaDeConfig() reads carries
    // no password from the page.
    c.password = edPassword->text();
    return true;
}

// The one place where the connection state and the buttons that depend on it change together.
// "Conectado" means that the last login tried succeeded, not that a socket is open. Jobs disable
// buttons by hand and call this at their end to put them back, so a new button that depends on the
// connection belongs here.
void PaginaCorreo::EstadoConexion(bool conectado)
{
    conectado_ = conectado;
    st2->setText(conectado ? QStringLiteral("Conectado") : QStringLiteral("Desconectado"));
    st2->setStyleSheet(QStringLiteral("QLabel { color: white; font-family: Verdana; font-weight: bold; "
                                      "background: %1; padding: 2px 8px; }")
                           .arg(conectado ? QStringLiteral("green") : QStringLiteral("red")));
    bConectar->setEnabled(!conectado);
    bEnviar->setEnabled(conectado);
    bEnviar->setVisible(conectado);
    bEnviar2->setEnabled(conectado);
    bDesconectar->setEnabled(conectado);
}

void PaginaCorreo::bConectarClick()
{
    // A mail job in progress ends the click before the log is cleared; the wider test further down
    // covers other work on fondo_.
    if (ocupado())
        return;
    CuentaSmtp cuenta;
    if (!LeeCuenta(cuenta))
        return;
    // bDesconectarClick() mails whatever Memo3 holds, so a new connection must not start with the
    // log of an earlier one.
    Memo3->clear();
    if (cuenta.host.isEmpty() || cuenta.usuario.isEmpty() || cuenta.password.isEmpty()) {
        dialogos::Aviso(this, QStringLiteral("Necesita dar los datos de su servidor de correo."));
        return;
    }
    if (fondo_->ocupado())
        return;
    // Stops a second click while the login runs. The ways out of the job, abandoned, cancelled,
    // failed or successful, go through EstadoConexion(), which sets the button again.
    bConectar->setEnabled(false);
    // Greeting, TLS and login really happen, so that a wrong password shows
    // here and not at the first receipt; every message opens its own
    // connection afterwards.  "Cancelar", Esc and closing the window end the
    // wait on a silent server at once.
    TTrabajoFondo::Opciones op;
    op.clave = QStringLiteral("correo conexión");
    op.alAbandonar = [this] { EstadoConexion(false); };
    // The reason of a failure; none after a cancel.
    fondo_->corre<std::optional<QString>>(
        [cuenta](TTrabajoFondo::Estado &e) -> std::optional<QString> {
            try {
                ClienteSmtp cliente(cuenta, [&e] { return e.cancelado(); });
                cliente.conecta();
                cliente.desconecta();
                return QString();
            } catch (const ErrorSmtp &ex) {
                // Breaking off the wait can surface as an ErrorSmtp too; asking for the cancel
                // first keeps the user's own decision from being shown as a failed connection.
                if (e.cancelado())
                    return std::nullopt;
                return ex.motivo();
            }
        },
        [this, cuenta](std::optional<QString> resultado) {
            if (!resultado) {
                EstadoConexion(false);
                return;
            }
            const QString motivo = *resultado;
            if (!motivo.isEmpty()) {
                EstadoConexion(false);
                dialogos::Aviso(this,
                                QStringLiteral("No hay comunicación con el Host: ") + cuenta.host
                                    + QStringLiteral("\r\rProbablemente su computadora no tiene acceso a Internet.\r\r")
                                    + motivo);
                return;
            }
            // Reached only after a login that worked, so the password stored below is one the
            // server has just accepted.
            guardar_ = true;
            EstadoConexion(true);
            // Without authentication there is no password worth storing. Once the key store has
            // answered that it is missing, later logins do not ask it again.
            if (cuenta.autenticacion == AutenticacionSmtp::Ninguna || !llaveroDisponible_)
                return;
            GuardaPasswordLlavero(this, ClaveLlavero(cuenta.usuario, cuenta.host), cuenta.password, [this](bool hay) {
                llaveroDisponible_ = hay;
                lbLlavero->setText(hay ? TextoLlavero : TextoSinLlavero);
            });
        },
        op);
}

void PaginaCorreo::bDesconectarClick()
{
    if (ocupado())
        return;
    // The state changes only when the job below ends, so these two are blocked at once: a second
    // click would mail the log twice, and a new send would mix with it.
    bDesconectar->setEnabled(false);
    bEnviar2->setEnabled(false);
    const QString bitacora = Memo3->toPlainText();
    // Nothing was logged since the login, so there is nothing to mail and the state changes
    // without a job.
    if (bitacora.isEmpty()) {
        EstadoConexion(false);
        return;
    }
    // The log goes to the sender; a failure here is not worth a box.
    const OpcionesEnvio o = LeeOpcionesEnvio(false);
    TTrabajoFondo::Opciones op;
    op.clave = QStringLiteral("correo bitácora");
    // Whether the log mail finishes or is abandoned, the page ends up disconnected.
    op.alAbandonar = [this] { EstadoConexion(false); };
    // The other two jobs give up beforehand when fondo_ is busy with anything; here only mail jobs
    // were ruled out, and the work goes to encola() instead of corre().
    fondo_->encola<QString>(
        [o, lineas = bitacora.split(u'\n')](TTrabajoFondo::Estado &e) {
            // The captured options are const inside the lambda, and e exists only while the job
            // runs, so the cancel test is added to a copy made here.
            OpcionesEnvio conCancelar = o;
            conCancelar.interrumpido = [&e] { return e.cancelado(); };
            return EnviaBitacora(conCancelar, lineas);
        },
        [this](const QString &) { EstadoConexion(false); }, op);
}

void PaginaCorreo::bEnviarClick()
{
    // The first line is the heading "RFC,E-mail,Nombre(s)", so a list with addresses has at least
    // two blocks. This button sends nothing itself: it leads to the sending tab, or back to the
    // addresses when there are none.
    if (Memo4->document()->blockCount() > 1) {
        PaginasCorreo->setCurrentIndex(2);
        return;
    }
    dialogos::Aviso(this, QStringLiteral("La lista de correos esta vacia."));
    PaginasCorreo->setCurrentIndex(0);
}

// Takes a copy of the page for a job. It has to run before the job starts, because it reads
// widgets; what the user edits afterwards applies to the next run.
OpcionesEnvio PaginaCorreo::LeeOpcionesEnvio(bool prueba)
{
    OpcionesEnvio o;
    o.prueba = prueba;
    o.incluirHtml = chkIncluirHtml->isChecked();
    // desglosar is a function supplied from outside; while it is not set the option is false.
    o.desglosar = desglosar && desglosar();
    o.asunto = edAsunto->text();
    o.correoRemitente = edQuienManda->text().trimmed();
    o.nombreRemitente = edNombre->text();
    o.cc = edCC->text();
    o.cco = edCCO->text();
    bool ok = false;
    const int retraso = edDelay->text().toInt(&ok);
    // Text that is not a number, or an empty field, gives 0; "250" gives 250 milliseconds.
    o.retrasoMs = ok && retraso > 0 ? retraso : 0;
    // The heading line goes along as the first entry.
    o.directorio = Memo4->toPlainText().split(u'\n');
    o.catalogos = catalogos_;
    o.generaPdf = generaPdf_;
    // A test run sends nothing: an account not yet right does not stop it.
    CuentaDeConfig(ConfigDePagina(), o.cuenta);
    o.cuenta.password = edPassword->text();
    return o;
}

// The tests come first and the widgets change only after the last of them, so an early return
// leaves the page as it was.
void PaginaCorreo::EnvioClick(bool prueba)
{
    if (fondo_->ocupado())
        return;
    if (edQuienManda->text().trimmed().isEmpty()) {
        dialogos::Aviso(this, QStringLiteral("Es necesario poner el correo de quien envia."));
        return;
    }
    CuentaSmtp cuenta;
    // This account serves only to validate the fields and report a mistake; the job uses the one
    // that LeeOpcionesEnvio() fills. A test run skips the check.
    if (!prueba && !LeeCuenta(cuenta))
        return;
    const QStringList archivos = rutasSeleccionadas ? rutasSeleccionadas() : QStringList();
    const OpcionesEnvio o = LeeOpcionesEnvio(prueba);
    // A text back from RevisaRemitentes() is the reason not to start, and it is shown as it comes.
    const QString remitentes = RevisaRemitentes(o);
    if (!remitentes.isEmpty()) {
        dialogos::Aviso(this, remitentes);
        return;
    }
    Button13->show();
    AdvWii2->show();
    // Blocked until TerminaEnvio(), so that no other send and no change of connection starts in
    // the middle of the run.
    for (QPushButton *b : {bEnviar2, bProbar, bConectar, bDesconectar})
        b->setEnabled(false);
    TTrabajoFondo::Opciones op;
    op.clave = QStringLiteral("correo envío");
    op.total = archivos.size();
    // Needed besides the result function: without it an abandoned run would leave the busy bar
    // showing and the buttons off.
    op.alAbandonar = [this] { TerminaEnvio(); };
    // "Cancelar" stops before the next receipt; closing the window abandons
    // the message on its way too.
    fondo_->corre<ResultadoEnvio>(
        [this, archivos, o](TTrabajoFondo::Estado &e) {
            OpcionesEnvio conCierre = o;
            conCierre.interrumpido = [&e] { return e.cerrando(); };
            // Called as the run advances. Its return value, from sigue(), tells EnviaRecibos()
            // whether to go on, and that is how "Cancelar" takes effect between receipts.
            return EnviaRecibos(archivos, conCierre, [this, &e](const Avance &a) {
                if (!a.lineas.isEmpty())
                    QMetaObject::invokeMethod(
                        this, [this, l = a.lineas] { AnotaBitacora(l); }, Qt::QueuedConnection);
                return e.sigue(a.hechos, a.total);
            });
        },
        [this](const ResultadoEnvio &) { TerminaEnvio(); }, op);
}

void PaginaCorreo::AnotaBitacora(const QStringList &lineas)
{
    for (const QString &l : lineas)
        Memo3->appendPlainText(l);
    // Keeps the newest line in view, even if the user had scrolled back.
    Memo3->verticalScrollBar()->setValue(Memo3->verticalScrollBar()->maximum());
}

void PaginaCorreo::Button13Click()
{
    // Only asks for the stop; the widgets are put back by TerminaEnvio() when the job ends.
    fondo_->cancela();
}

// Undoes what EnvioClick() changed, after a full run as after an abandoned one. bProbar comes back
// in any case; the rest follows conectado_, so a test run made without a connection leaves
// "Conectar +" enabled and real sending still off.
void PaginaCorreo::TerminaEnvio()
{
    AdvWii2->hide();
    Button13->hide();
    bProbar->setEnabled(true);
    EstadoConexion(conectado_);
}
