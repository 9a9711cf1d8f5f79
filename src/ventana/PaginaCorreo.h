#pragma once
// The page " E-mail ": the employee directory, the mail account with its
// connection test, and the mailing run with its log.  The run and the
// connection work go on the window's one job runner; the page only feeds
// them and shows what they report.  The password lives in its field and in
// the system's key store (mail/Llavero), never in the settings it hands back.

#include "mail/ClienteSmtp.h"
#include "mail/Directorio.h"
#include "mail/EnvioCorreos.h"
#include "shell/Configuracion.h"

#include <QWidget>

#include <functional>

class Catalogos;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TTrabajoFondo;

class PaginaCorreo : public QWidget
{
    Q_OBJECT
public:
    explicit PaginaCorreo(const Catalogos *catalogos, QWidget *padre = nullptr);

    // The receipts a run mails, and whether their pages break amounts down
    // by clave: the window's selection and its "Desglosar".
    std::function<QStringList()> rutasSeleccionadas;
    std::function<bool()> desglosar;
    // The run's missing-PDF hook: when set, a receipt without its PDF gets
    // one (called on the run's thread) before its message is built.
    void fijaGeneradorPdf(std::function<bool(const QString &rutaXml, const QString &rutaPdf)> f)
    {
        generaPdf_ = std::move(f);
    }

    // The window's job runner, once it exists; then the saved account's
    // password is asked of the key store.
    void conecta(TTrabajoFondo *fondo);
    // True while a connection test, a mailing run or the log mail is going on.
    bool ocupado() const;
    // Back to the account sheet with sending held, as for a new folder.
    void reinicia();

    // The settings file's account shown; a password an older version left
    // in it goes into the field only.
    void muestraConfig(const ConfigCorreo &c);
    // The page's settings, password left out.
    ConfigCorreo config() const;
    // Whether a connection went through since the start: the account is
    // then worth keeping.
    bool guardarConfig() const { return guardar_; }

private:
    void Button10Click();
    void Button12Click();
    void bConectarClick();
    void bDesconectarClick();
    void bEnviarClick();
    void EnvioClick(bool prueba);
    void Button13Click();
    void EstadoConexion(bool conectado);
    void AnotaBitacora(const QStringList &lineas);
    void TerminaEnvio();
    bool LeeCuenta(CuentaSmtp &cuenta);
    ConfigCorreo ConfigDePagina() const;
    OpcionesEnvio LeeOpcionesEnvio(bool prueba);

    const Catalogos *catalogos_ = nullptr;
    TTrabajoFondo *fondo_ = nullptr;
    ConfigCorreo config_;  // the keys the page has no field for, as the file gave them
    bool guardar_ = false;
    bool conectado_ = false;
    bool llaveroDisponible_ = true;
    CodificacionDirectorio CodificacionMemo4_ = CodificacionDirectorio::Ansi;
    std::function<bool(const QString &, const QString &)> generaPdf_;

    QTabWidget *PaginasCorreo = nullptr;
    QPlainTextEdit *Memo4 = nullptr, *Memo3 = nullptr;
    QLineEdit *edHost = nullptr, *edPuerto = nullptr, *edUsuario = nullptr, *edPassword = nullptr;
    QLineEdit *edQuienManda = nullptr, *edNombre = nullptr, *edAsunto = nullptr, *edCC = nullptr, *edCCO = nullptr;
    QLineEdit *edDelay = nullptr;
    QCheckBox *CheckBox10 = nullptr, *chkIncluirHtml = nullptr;
    QPushButton *Button10 = nullptr, *Button12 = nullptr, *bConectar = nullptr, *bDesconectar = nullptr;
    QPushButton *bEnviar = nullptr, *bEnviar2 = nullptr, *bProbar = nullptr, *Button13 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *grupoTls_ = nullptr;
    QLabel *st2 = nullptr, *lbLlavero = nullptr, *lbTlsNo = nullptr;
    QProgressBar *AdvWii2 = nullptr;
};
